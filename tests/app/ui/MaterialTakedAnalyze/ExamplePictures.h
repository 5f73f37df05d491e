// The example pictures (a camera picture with both remarks, a trailer picture
// and a plain photo) opened through the real opened-picture manager, for the
// tests of the status bar and the picture information dock.
#pragma once

#include "MaterialTakedManager.h"

#include <QByteArray>

namespace Zentho::Test
{

// Opens a picture by path; answers its id (the newest open one), or 0.
inline int openPicture(const QByteArray& path)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager || !manager->addMaterialTaked(path))
        return 0;
    int newest = 0;
    for (int id = 1; id < 100; ++id) {
        if (manager->isMaterialTakedExist(id))
            newest = id;
    }
    return newest;
}

struct ExamplePictures {
    int camera = 0;
    int trailer = 0;
    int plain = 0;

    bool opened() const { return camera && trailer && plain; }
};

inline ExamplePictures openExamplePictures()
{
    ExamplePictures examples;
    examples.camera = openPicture(QByteArrayLiteral(OSTREL_EXAMPLES_DIR "/RadiometricExample.jpg"));
    examples.trailer = openPicture(QByteArrayLiteral(OSTREL_EXAMPLES_DIR "/TrailerExample.jpg"));
    examples.plain = openPicture(QByteArrayLiteral(OSTREL_EXAMPLES_DIR "/PhotoExample.jpg"));
    return examples;
}

} // namespace Zentho::Test
