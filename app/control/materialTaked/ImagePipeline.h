// The image pipeline's steps both analysis kinds share: reading the
// parameter file from the program folder and creating the pipeline.
#pragma once

#include "Raskel.h"

#include <QByteArray>

namespace Zentho
{

class ImagePipeline
{
public:
    ImagePipeline() = default;
    ~ImagePipeline();

    ImagePipeline(const ImagePipeline&) = delete;
    ImagePipeline& operator=(const ImagePipeline&) = delete;

    // Reads the parameter file anew; false (logged) when it cannot be read.
    bool readParams();
    // Creates the pipeline for a w x h frame and loads the file's defaults;
    // false (logged) at the first failing step.
    bool create(int w, int h);
    // Sets one key; false (logged "ISP Set Config failed.") on failure.
    bool set(int key, int value);
    // Reads one key; false when the pipeline refuses.
    bool get(int key, int& value);
    bool process(const IspInputFrame& input, unsigned short* planeA, unsigned short* planeB, bool firstPass,
        unsigned char* output);

private:
    QByteArray m_params;
    IspMemTab m_tabs[2] {};
    IspHandle m_handle = nullptr;
};

} // namespace Zentho
