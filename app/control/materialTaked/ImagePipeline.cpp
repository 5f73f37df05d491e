// Reading the image pipeline's parameter file and driving the pipeline.
#include "ImagePipeline.h"

#include "Folders.h"

#include <QDebug>

#include <cstdio>

namespace Zentho
{

ImagePipeline::~ImagePipeline()
{
    // The memory tables are freed on every path, created or not.
    if (IFR_ISP_FreeMemTab(m_tabs, 2) != 0)
        qDebug("ISP free memory failed.\n");
}

// Has to succeed before create, which hands the bytes in m_params to the library. Every failure
// here comes before m_params is assigned, so it keeps its earlier content.
bool ImagePipeline::readParams()
{
    const QByteArray path = (appFolder() + QStringLiteral(RASKEL_PARAM_FILE)).toLocal8Bit();
    FILE* file = std::fopen(path.constData(), "rb");
    if (file == nullptr) {
        qDebug("Read paramList error!!!");
        return false;
    }
    // Each failing step after the opening leaves through here, so the file is closed on those
    // paths too.
    auto failWith = [file](const char* text) {
        qDebug("%s", text);
        std::fclose(file);
        return false;
    };
    const long start = std::ftell(file);
    if (start < 0)
        return failWith("ftell error!!!");
    if (std::fseek(file, 0, SEEK_END) != 0)
        return failWith("fseek file error!!!");
    // The size is the position at the end of the file; the position is then put back, since
    // reading continues from where it stands.
    const long size = std::ftell(file);
    if (size < 0)
        return failWith("ftell file error!!!");
    if (std::fseek(file, start, SEEK_SET) != 0)
        return failWith("fseek file error2!!!");
    m_params = QByteArray(static_cast<int>(size - start), '\0');
    const size_t read = std::fread(m_params.data(), 1, static_cast<size_t>(m_params.size()), file);
    // A short read is not a failure: the array shrinks to the bytes that arrived.
    m_params.resize(static_cast<int>(read));
    std::fclose(file);
    return true;
}

// The order is fixed, as each step uses what the one before filled in: capability, memory sizes,
// memory, handle, defaults. set, get and process need the handle made here.
bool ImagePipeline::create(int w, int h)
{
    IspCreateParam create { w, h, {} };
    if (IFR_ISP_GetAlgCapInfo(m_params.constData(), static_cast<unsigned>(m_params.size()), &create.capability) != 0) {
        qDebug("ISP get capability failed.\n");
        return false;
    }
    if (IFR_ISP_GetMemSize(&create, m_tabs) != 0) {
        qDebug("ISP estimate get memory size failed.\n");
        return false;
    }
    if (IFR_ISP_AllocMemTab(m_tabs, 2) != 0) {
        qDebug("ISP alloc memory failed.\n");
        return false;
    }
    if (IFR_ISP_Create(&create, m_tabs, &m_handle) != 0) {
        qDebug("ISP create handle failed.\n");
        // Discards whatever the failing call may have left in the handle.
        m_handle = nullptr;
        return false;
    }
    // The defaults are loaded before the caller sets single keys, so those settings are made on
    // top of them.
    if (IFR_ISP_SetConfig(m_handle, RASKEL_CONFIG_DEFAULTS, m_params.constData(), m_params.size()) != 0) {
        qDebug("ISP set default params failed.\n");
        return false;
    }
    return true;
}

bool ImagePipeline::set(int key, int value)
{
    IspConfigItem item { key, value };
    if (IFR_ISP_SetConfig(m_handle, RASKEL_CONFIG_ONE, &item, sizeof item) != 0) {
        qDebug("ISP Set Config failed.\n");
        return false;
    }
    return true;
}

// value is written only on success, and unlike in set a refusal is not logged.
bool ImagePipeline::get(int key, int& value)
{
    IspConfigItem item { key, 0 };
    if (IFR_ISP_GetConfig(m_handle, RASKEL_CONFIG_ONE, &item, sizeof item) != 0)
        return false;
    value = item.value;
    return true;
}

// The buffers belong to the caller; processImage gives each one w * h elements.
bool ImagePipeline::process(const IspInputFrame& input, unsigned short* planeA, unsigned short* planeB,
    bool firstPass, unsigned char* output)
{
    if (IFR_ISP_Process(m_handle, &input, planeA, planeB, firstPass ? 1 : 0, output) != 0) {
        qDebug("ISP process failed.\n");
        return false;
    }
    return true;
}

} // namespace Zentho
