// The one place where the program touches picture files: classification of
// picture files and reading of temperature-trailer pictures.
#pragma once

#include "HotPicData.h"

#include <QByteArray>

class QIODevice;

namespace Zentho
{

class PicFileAdapter
{
public:
    // Classification codes.
    enum PictureClass { NotPicture = 0, PlainPicture = 1, TrailerPicture = 2, RadiometricPicture = 3 };

    PicFileAdapter() = default;

    // Paths are UTF-8.
    int classifyFile(const QByteArray& path);
    int classifyStream(QIODevice& stream);
    int checkTrailerTag(QIODevice& stream);
    bool readHotPicture(HotPicData& record, QIODevice& stream);
    bool readHotPicFile(HotPicData& record, const QByteArray& path);

    // Shoot time "yyyy-MM-dd hh:mm:ss" and JPEG length of the last trailer picture read.
    QByteArray shootTime() const { return m_shootTime; }
    int jpegLength() const { return m_jpegLength; }
    int lastClassification() const { return m_lastClassification; }

private:
    QByteArray m_shootTime;
    int m_jpegLength = 0;
    int m_lastClassification = PlainPicture;
};

} // namespace Zentho
