// Entry point of OstrelReport.
#include "AppMain.h"

int main(int argc, char** argv)
{
    return Zentho::runMain(argc, argv);
}
