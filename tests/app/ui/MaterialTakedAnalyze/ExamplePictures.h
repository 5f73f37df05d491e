// The example pictures (a camera picture with both remarks, a trailer picture
// and a plain photo) opened through the real opened-picture manager, for the
// tests of the status bar and the picture information dock.
#pragma once

#include "OpenedPictures.h"

namespace Zentho::Test
{

struct ExamplePictures {
    int camera = -1;
    int trailer = -1;
    int plain = -1;

    bool opened() const { return camera > 0 && trailer > 0 && plain > 0; }
};

inline ExamplePictures openExamplePictures()
{
    ExamplePictures examples;
    examples.camera = openPicture(QStringLiteral(OSTREL_EXAMPLES_DIR "/RadiometricExample.jpg"));
    examples.trailer = openPicture(QStringLiteral(OSTREL_EXAMPLES_DIR "/TrailerExample.jpg"));
    examples.plain = openPicture(QStringLiteral(OSTREL_EXAMPLES_DIR "/PhotoExample.jpg"));
    return examples;
}

} // namespace Zentho::Test
