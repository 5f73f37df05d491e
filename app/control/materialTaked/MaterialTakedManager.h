// Owns every picture open in the analysis tab: opens them from the library
// or from files, addresses them by material index, closes them, and saves an
// edited radiometric picture back into its file and its rule settings into
// the library database.
#pragma once

#include "FileIdentity.h"
#include "HotPicMaterialTaked.h"
#include "IMaterialTakedManager.h"
#include "OfflinePicMaterialTaked.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Zentho
{

struct OfflinePicData;

using MaterialsAddedCallback = std::function<void(std::vector<int>)>;
using MaterialsClearedCallback = std::function<void()>;

class MaterialTakedManager : public QObject, public IMaterialTakedManager
{
    Q_OBJECT
public:
    // Picture kinds as getMaterialTakedType answers them.
    enum TakedType : int32_t { NotOpen = 1, TrailerTaked = 2, RadiometricTaked = 3, PlainTaked = 4 };

    // The application object becomes the parent when none is given.
    explicit MaterialTakedManager(QObject* parent = nullptr);
    // Destroys every open picture without calling back.
    ~MaterialTakedManager() override;

    // The manager among the application object's children, or null.
    static MaterialTakedManager* find();

    bool init();

    // Opens each library picture, then calls the added callback once with the
    // new indices; true only when every id opened. A picture is open at most
    // once: one that is open already (the same library picture, or the same
    // file) counts as opened and is left as it is, without a new index.
    bool addMaterialTaked(const std::vector<int32_t>& ids) override;
    // Opens one library picture or one file; no callback.
    bool addMaterialTaked(int32_t id) override;
    bool addMaterialTaked(const QByteArray& path);
    bool addMaterialTakedByPaths(const QList<QByteArray>& paths);
    bool isMaterialOpen(int32_t id) const override;

    bool removeMaterialTaked(int32_t index);
    bool clearAllMaterialTaked() override;

    int32_t getMaterialTakedType(int32_t index) const;
    OfflinePicMaterialTaked* getOfflinePicMaterialTaked(int32_t index) const;
    HotPicMaterialTaked* getHotPicMaterialTaked(int32_t index) const;
    MaterialTaked* getPicMaterialTaked(int32_t index) const;
    // Calls `use` with the picture `index` as its own class when it is open
    // as a measured kind (OfflinePicMaterialTaked* for a camera radiometric
    // picture, HotPicMaterialTaked* for a trailer picture); false otherwise.
    template <typename Use> bool visitAnalysedPicture(int32_t index, Use use) const;
    // The picture `index` when it is open as a measured kind; null otherwise.
    MaterialTaked* analysedPicture(int32_t index) const;
    // The picture `index` of any kind, a plain picture included; null when
    // it is not open.
    MaterialTaked* openedPicture(int32_t index) const;
    int32_t getMaterialTakedCount() const override;
    bool isMaterialTakedExist(int32_t index) const;
    bool isMaterialNameExist(const QByteArray& name) const;
    // Only radiometric pictures can be saved, so only they are asked.
    bool isAnyMaterialTakedModified() const override;

    void setAddedCallback(MaterialsAddedCallback callback);
    void setClearedCallback(MaterialsClearedCallback callback);

    // Writes a radiometric picture into its own file (empty path, as
    // saveInPlace without recreating a deleted file) or into another one.
    bool saveMaterialTaked(int32_t index, const QByteArray& path);

    enum class SaveOutcome { Saved, Failed, FileChanged, FileDeleted };
    // Writes a radiometric picture into its own file while that is still the
    // file that was opened or last saved: one that another program has since
    // replaced, rewritten or touched is left alone (FileChanged, nothing
    // written), and one it deleted is written again only with
    // recreateDeleted (FileDeleted otherwise).
    SaveOutcome saveInPlace(int32_t index, bool recreateDeleted = false);

private:
    // What the opening of one picture knows of where it comes from.
    struct Source {
        MaterialSourceInfo info;
        ColorTag colorTag = NoColorTag;
        bool fromLibrary = false;
    };

    enum class Opening { Opened, AlreadyOpen, Failed };

    int32_t nextIndex() const;
    Opening openLibraryPicture(int32_t id);
    Opening openFile(const QByteArray& path);
    // The index of the open picture that is the source's library picture or
    // reads the source's file; 0 when none is.
    int32_t openIndexOf(const MaterialSourceInfo& source) const;
    // Opens the file of the source under the given kind; sets the last error
    // and answers false on failure, leaving the maps as they were.
    bool openPicture(int pictureClass, Source source);
    bool openRadiometric(int32_t index, Source& source);
    bool openTrailer(int32_t index, Source& source);
    bool openPlain(int32_t index, Source& source);
    void applySavedRules(OfflinePicMaterialTaked& picture, int32_t materialId) const;
    bool saveLibraryPictureInPlace(
        const OfflinePicMaterialTaked& picture, const OfflinePicData& model, const QByteArray& target) const;
    bool saveRulesToLibrary(const OfflinePicMaterialTaked& picture) const;
    bool writePicture(int32_t index, OfflinePicMaterialTaked& picture, const QByteArray& path);

    std::map<int32_t, std::unique_ptr<OfflinePicMaterialTaked>> m_offlinePics;
    std::map<int32_t, std::unique_ptr<HotPicMaterialTaked>> m_hotPics;
    std::map<int32_t, std::unique_ptr<MaterialTaked>> m_plainPics;
    std::map<int32_t, QByteArray> m_allNames;
    // The file each open picture was read from or last written to, as it was then.
    std::map<int32_t, OstrelPlatform::FileIdentity> m_files;
    MaterialsAddedCallback m_addedCallback;
    MaterialsClearedCallback m_clearedCallback;
};

template <typename Use> bool MaterialTakedManager::visitAnalysedPicture(int32_t index, Use use) const
{
    // The kind first, then the getter of that kind.
    switch (getMaterialTakedType(index)) {
    case RadiometricTaked:
        if (OfflinePicMaterialTaked* picture = getOfflinePicMaterialTaked(index)) {
            use(picture);
            return true;
        }
        return false;
    case TrailerTaked:
        if (HotPicMaterialTaked* picture = getHotPicMaterialTaked(index)) {
            use(picture);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace Zentho
