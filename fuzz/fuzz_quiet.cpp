// Linked into every libFuzzer binary: the code under test keeps its console
// messages and warnings, but printed once per input they cost the fuzzer most
// of its speed and fill the disk, so they go nowhere. libFuzzer reports on
// standard error, which stays open.
#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

namespace
{

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    qInstallMessageHandler(dropMessage);
    return 0;
}
