// The fixture the analysis tests share: the pictures written before the tests
// run, opened in one manager, and the python3 reference that works out from a
// picture's sidecar what its analysis must give.
#pragma once

#include "Folders.h"
#include "LastError.h"
#include "MaterialTakedManager.h"
#include "Rule.h"
#include "RuleCoordinates.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

inline QString picturePath(const char* name)
{
    return QStringLiteral(OSTREL_ANALYSIS_PICTURES "/") + QLatin1String(name) + QStringLiteral(".jpg");
}

// The last error as {category, code}.
inline QPair<int, int> lastError()
{
    const Plexo::ErrorCode e = Plexo::getLastError();
    return qMakePair(int(e.category), int(e.code));
}

inline QJsonObject readJson(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

inline QJsonObject sidecar(const char* name)
{
    return readJson(QStringLiteral(OSTREL_ANALYSIS_PICTURES "/") + QLatin1String(name) + QStringLiteral(".json"));
}

// Rule 0 over the whole frame, as the work area adds it to trailer pictures.
inline std::unique_ptr<Zentho::Rule> wholePictureRule(int w, int h)
{
    Zentho::RuleParam p;
    p.name = "G";
    p.pointCount = 4;
    const uint32_t x = Zentho::pixelToThousandths(w - 1, w);
    const uint32_t y = Zentho::pixelToThousandths(h - 1, h);
    p.points[1] = { x, 0 };
    p.points[2] = { x, y };
    p.points[3] = { 0, y };
    return std::make_unique<Zentho::Rule>(0, Zentho::WholePictureRule, p);
}

// The rule named name of a picture, or null.
inline Zentho::Rule* ruleNamed(Zentho::MaterialTaked* pic, const QByteArray& name)
{
    for (Zentho::Rule* rule : pic->getRules()) {
        if (rule->getRuleParam().name == name)
            return rule;
    }
    return nullptr;
}

// The test object derives from this beside QObject and calls createManager()
// from its initTestCase.
class PicAnlyzAlgoFixture
{
protected:
    Zentho::MaterialTakedManager* m_manager = nullptr;

    void createManager()
    {
        m_manager = new Zentho::MaterialTakedManager(qApp);
        Zentho::setAppFolderOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/"));
    }

    Zentho::MaterialTaked* opened(int index) const
    {
        if (Zentho::OfflinePicMaterialTaked* pic = m_manager->getOfflinePicMaterialTaked(index))
            return pic;
        return m_manager->getHotPicMaterialTaked(index);
    }

    // The index of the picture of that file, opened now or open already.
    int open(const char* name)
    {
        const QByteArray path = picturePath(name).toUtf8();
        if (!m_manager->addMaterialTaked(path)) {
            qWarning() << "cannot open" << name << lastError();
            return 0;
        }
        for (int i = 1; i < 100; ++i) {
            const Zentho::MaterialTaked* picture = m_manager->openedPicture(i);
            if (picture && picture->getSourceInfo().path == path)
                return i;
        }
        return 0;
    }

    // A trailer picture with rule 0 and the rules of the radiometric scene.
    int openTrailerWithRules(const char* name)
    {
        const int index = open(name);
        Zentho::HotPicMaterialTaked* pic = m_manager->getHotPicMaterialTaked(index);
        if (pic == nullptr)
            return 0;
        const QSize size = pic->getPicInfo().rawFrameSize;
        pic->addRule(wholePictureRule(size.width(), size.height()));
        const int before = m_manager->getMaterialTakedCount();
        const int radiometric = open("scene_radiometric");
        if (radiometric == 0)
            return 0;
        for (const Zentho::Rule* rule : m_manager->getOfflinePicMaterialTaked(radiometric)->getRules()) {
            if (rule->getId() != 0)
                pic->addRule(std::make_unique<Zentho::Rule>(rule->getId(), rule->getType(), rule->getRuleParam()));
        }
        // Closed again only when it was opened for this.
        if (m_manager->getMaterialTakedCount() > before)
            m_manager->removeMaterialTaked(radiometric);
        return index;
    }

    // What the python3 reference makes of a picture's sidecar with the
    // changes a test row names; a failing run fails the test with python's
    // standard error.
    static QJsonObject reference(const char* name, const QJsonObject& overrides = {})
    {
        QTemporaryDir dir;
        if (!dir.isValid())
            return {};
        const QString given = dir.filePath(QStringLiteral("overrides.json"));
        const QString out = dir.filePath(QStringLiteral("expected.json"));
        QFile f(given);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QJsonDocument(overrides).toJson());
        f.close();
        QProcess python;
        python.start(QStringLiteral("python3"),
            { QStringLiteral(OSTREL_ANALYSIS_REFERENCE),
                QStringLiteral(OSTREL_ANALYSIS_PICTURES "/") + QLatin1String(name) + QStringLiteral(".json"), given,
                out });
        const bool finished = python.waitForFinished(300000);
        if (!finished || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
            QTest::qFail(qPrintable(QStringLiteral("the python3 reference failed: ")
                             + QString::fromLocal8Bit(python.readAllStandardError())),
                __FILE__, __LINE__);
            return {};
        }
        return readJson(out);
    }
};
