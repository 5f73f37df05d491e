// Test fixture: one Kalorix instance in two tables allocated at exactly the
// sizes the library asks for, so AddressSanitizer sees any access past them.
#pragma once

#include "kalorix.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

// Owns one Kalorix instance for a test, with short calls to set, read and load it, and adds
// helpers for case files, captured output and parameter lines. The constructor asks for the table
// sizes, allocates both tables and creates the handle. It only records a failure, so ok() has to
// be checked before the handle is used. This constant, the smallest int, stands for the real size
// of the bytes, which leaves 0 and -1 free as sizes to test.
constexpr int kWholeBuffer = -2147483647 - 1;

class KalorixInstance
{
public:
    explicit KalorixInstance(int width = 64, int height = 48)
    {
        MT_ImageSize size{width, height};
        m_rcMemSize = MT_GetMemSize(&size, m_tabs);
        // Leaves both table pointers null, which free accepts, and m_rcCreate at -1, so ok()
        // answers false.
        if (m_rcMemSize != 0)
            return;
        for (MT_MemTab& tab : m_tabs)
            tab.base = std::aligned_alloc(128, tab.size);
        m_rcCreate = MT_Create(&size, m_tabs, &m_handle);
    }
    ~KalorixInstance()
    {
        for (MT_MemTab& tab : m_tabs)
            std::free(tab.base);
    }
    // The destructor frees both tables, so a copy would free them a second time.
    KalorixInstance(const KalorixInstance&) = delete;
    KalorixInstance& operator=(const KalorixInstance&) = delete;

    bool ok() const { return m_rcMemSize == 0 && m_rcCreate == 0 && m_handle != nullptr; }
    MT_Handle handle() const { return m_handle; }

    int32_t set(int32_t id, int32_t value)
    {
        MT_Param p{id, value};
        return MT_SetConfig(m_handle, 1, &p, sizeof p);
    }
    int32_t get(int32_t id, int32_t* value)
    {
        MT_Param p{id, 0};
        int32_t rc = MT_GetConfig(m_handle, 1, &p, sizeof p);
        *value = p.value;
        return rc;
    }
    int32_t value(int32_t id)
    {
        int32_t v = 0;
        get(id, &v);
        return v;
    }
    // Loads the bytes from an exactly sized heap copy.
    int32_t load(const QByteArray& bytes, int size = kWholeBuffer)
    {
        std::vector<char> copy(bytes.begin(), bytes.end());
        // data() of an empty vector may be null, so an empty load passes a valid pointer instead.
        return MT_SetConfig(m_handle, 6, copy.empty() ? "" : copy.data(), size == kWholeBuffer ? int(copy.size()) : size);
    }
    QByteArray block()
    {
        QByteArray out(MT_CALIB_BLOCK_SIZE, '\0');
        MT_GetConfig(m_handle, 5, out.data(), out.size());
        return out;
    }

private:
    MT_MemTab m_tabs[2] = {};
    MT_Handle m_handle = nullptr;
    int32_t m_rcMemSize = -1;
    int32_t m_rcCreate = -1;
};

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline QString casesDir()
{
    return QString::fromLocal8Bit(qgetenv("KALORIX_CASES"));
}

// Runs fn with stdout sent to a temporary file and returns what it printed.
template<typename Fn>
QByteArray captureStdout(Fn fn)
{
    QTemporaryFile file;
    if (!file.open())
        return QByteArray("<no temporary file>");
    // Text still buffered from before has to reach the real stdout, or it would end up in the
    // capture.
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    dup2(file.handle(), fileno(stdout));
    fn();
    // Needed before stdout is restored, or the tail of fn's output would miss the file.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    file.seek(0);
    return file.readAll();
}

// The two parameter lines of a frame of the given width, from their 32-bit words.
inline std::vector<uint16_t> packLines(int width, const QJsonArray& first, const QJsonArray& second)
{
    std::vector<uint16_t> lines(size_t(width) * 2, 0);
    auto put = [&](const QJsonArray& words, size_t start) {
        for (int w = 0; w < words.size(); ++w) {
            // Read as a double because words above 2147483647 do not fit the int that toInt
            // returns.
            const uint32_t word = uint32_t(words[w].toDouble());
            std::memcpy(reinterpret_cast<char*>(lines.data()) + start + 4 * size_t(w), &word, 4);
        }
    };
    put(first, 0);
    // The second line starts at byte 128 for a width of 64.
    put(second, size_t(width / 2) * 4);
    return lines;
}
