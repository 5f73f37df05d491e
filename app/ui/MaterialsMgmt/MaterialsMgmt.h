// The library tab: the collection column (All, Trash and the user's
// collections), the tool row with its filters, the thumbnail view of the
// current collection, and every operation the user starts from them. The
// operations share one way of reporting (a notice) and of asking (a modal
// question).
#pragma once

#include "CNomalMessage.h"
#include "Collection.h"
#include "ImportOutcome.h"
#include "MaterialInfo.h"

#include <QHash>
#include <QMetaType>
#include <QPointer>
#include <QSet>
#include <QStandardItemModel>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QAction;
class QIcon;
class QScrollArea;

namespace Ui
{
class MaterialsMgmt;
}

namespace Velkit
{
class CMenu;
}

namespace Zentho
{

class CheckBoxDialogWithButton;
class Collection;
class MaterialInfoListModel;
class ViewWidget;

class MaterialsMgmt : public QWidget
{
    Q_OBJECT
public:
    // The All collection and the trash hold at most this many pictures each.
    static constexpr int kCollectionCapacity = 1024;
    // User collections, the default one included.
    static constexpr int kMaxCustomCollections = 32;
    // Roles of the collection list's rows.
    static constexpr int collectionNameRole = 1025;
    static constexpr int collectionCountRole = 1026;
    static constexpr int collectionSortRole = 266;

    // Checked ids as the operations see them: the valid pictures in order and
    // a count of the invalid ones; ids without a picture are dropped.
    struct Split {
        std::vector<int32_t> valid;
        int invalid = 0;
        // The invalid pictures' names, for the notice.
        QStringList invalidNames;
    };
    // A few of the names, for a notice that counts them all.
    static QString someNames(const QStringList& names);
    // A collection's name as the collection column shows it (the stored
    // name of the default collection is the program's own), without its count.
    QString shownCollectionName(const std::string& stored) const;

    explicit MaterialsMgmt(QWidget* parent);
    ~MaterialsMgmt() override;

    MaterialInfoListModel* listModel() const { return m_listModel; }
    ViewWidget* view() const { return m_view; }
    QStandardItemModel* collectionModel() const { return m_collectionModel; }
    Velkit::CMenu* moreMenu() const { return m_moreMenu; }
    Velkit::CMenu* moveToMenu() const { return m_moveToMenu; }
    Velkit::CMenu* appendToMenu() const { return m_appendToMenu; }
    Velkit::CMenu* collectionMenu() const { return m_collectionMenu; }
    QAction* renameAction() const { return m_renameAction; }

    // All while "AllButton" is checked, the trash while "TrashButton" is,
    // otherwise the user collection of the list's current row; null when none.
    Collection* currentCollection() const;
    std::string currentCollectionName() const;
    // -1 when the name is empty, the manager or the collection is missing.
    int collectionMaterialCount(int kind, const std::string& name) const;
    // X, then X_02 to X_09, then X_10 and on: the first not yet taken.
    std::string makeUniqueCollectionName(const std::string& base) const;
    bool isInCollection(int id, const std::string& name) const;
    // A row's display name: its text before the count's last "(", trimmed.
    static QString displayNameOf(const QString& displayText);

    // Shows the current collection in the view and remembers it.
    void preview();

    // A notice centred over the top-level window, 64 pixels below its top:
    // a success, a failure about one picture, or a refusal or partial result.
    // staysOpen: it stays until the user closes it.
    using NoticeState = Velkit::CNomalMessage::State;
    void showNotice(NoticeState state, const QString& text, bool staysOpen = false);
    // Tells what the start did about a damaged or missing library database.
    void showStartNotice();
    // Tells at the start that the library folder is not there, so its
    // pictures show as missing.
    void showLibraryFolderNotice();
    // Why the library database refused the last change, as a sentence to
    // follow a failure's own words; empty when it is not known.
    QString databaseFailureCause() const;
    // Why the library is closed (its database could not be opened, or was
    // left alone at the start), as rich text naming the file; empty while
    // the library is open.
    QString libraryClosedReason() const;
    // Why nothing in the library can be changed: it is closed, or open for
    // reading only; empty while changes are written.
    QString libraryChangeRefusal() const;
    // A modal question (model 3) with confirm and cancel; non-zero when confirmed.
    int askConfirmation(int model, const QString& text, int size);
    // A modal report without the button set-up, e.g. a failure (model 1).
    int showTipDialog(int model, const QString& text);
    int execCheckBoxDialog(
        CheckBoxDialogWithButton& dialog, int kind, const QString& message, const QString& checkText, bool checked);

    // Deletes from the shown collection: to the trash from All, by the
    // user's choice from a user collection, for good in the trash. In a
    // user collection `customQuestion`, when given, is asked in place of
    // the question about the checked pictures.
    bool deleteMaterials(const std::vector<int>& ids, const QString& customQuestion = QString());
    // Removes the pictures for good; their library copies go last, once
    // every record step has succeeded.
    bool deleteMaterialsFromTrash(const std::vector<int>& ids);

    // Imports picture files: copied into the library folder, or used where
    // they lie when referenceOnly is set.
    void importMaterials(const QStringList& paths, bool referenceOnly);
    bool addMaterialFiles(
        std::vector<int>& newIds, const std::vector<std::string>& paths, bool addToCustom, bool referenceOnly);
    // Replaces the opened pictures by the valid ones of the list (at most 16).
    void sendToWorkingSet(const std::vector<int>& ids);
    // Out of the trash into All, and into the named collection unless toAll;
    // pictures whose addition to All fails go back to the trash.
    bool recoverFromTrash(const std::vector<int32_t>& ids, bool toAll, const std::string& target);

    // Imported pictures not yet in the All collection's stored side, and
    // analysed records not yet in the database.
    int pendingIdCount() const { return static_cast<int>(m_pendingIds.size()); }
    int pendingRecordCount() const { return m_pendingRecords.size(); }
    // How often the two coalesced runs after the copies ran.
    int flushRuns() const { return m_flushRuns; }
    int batchRuns() const { return m_batchRuns; }
    void resetRunCounts() { m_flushRuns = m_batchRuns = 0; }

signals:
    void signalSelectedNumChanged(int newNum);
    void signalMultiMaterialRename();
    // Emitted on a pool thread when a new picture has been read.
    void signalMaterialAnalyzeFinished(
        const Zentho::Collection* collection, Zentho::MaterialInfo materialInfo, int id, bool bNeedCopyFile);

public slots:
    void onMaterialsChecked();
    void onAnnotationPreview(int row);
    void onColorTagPreview(int row);
    void onTimeFilterPreview(int row);
    void onRuleFilterPreview(int row);

    void onAllBtnClicked();
    void onTrashBtnClicked();
    void onCustomBtnClicked(QModelIndex index);
    void onContextMenu(QPoint pos);
    void onAddCollections();
    void onCollectionRename();
    void onDeleteCollection();
    void onUpdateMaterialNumOfAll();
    void onUpdateMaterialNumOfTrash();
    void onUpdateMaterialNumOfCustom();

    bool onDeletematerials();
    bool onDeletematerial(int id);
    void onDeleteMaterialPermanent();
    void onClearnCollection();

    void onLead();
    void onDragMaterials(QStringList materialsList);
    void onMaterialAnalyzeFinished(
        const Zentho::Collection* collection, Zentho::MaterialInfo materialInfo, int id, bool bNeedCopyFile);

    void onAnalysis();
    void onDoubleClick(int id);
    void onAddToWorkingset();
    void onClearColorTag();
    void onRenameChoose();
    void onMaterialRename();

    void onMovetoCollections(QAction* action);
    void onAppendtoCollections(QAction* action);
    void onOpenTheFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Pool tasks reach the window only through this gate: the window closes
    // it when it goes, so no task emits on a window that is gone.
    struct AnalysisGate {
        std::mutex mutex;
        MaterialsMgmt* window = nullptr;
    };

    // While the library is closed an operation answers with the reason
    // instead of acting: true when it did so.
    bool refuseWhileClosed();
    // The same for an operation that changes the library, refused also
    // while the library can only be read.
    bool refuseChange();
    // Tells the reason and answers true; false, saying nothing, without one.
    bool refuseFor(const QString& reason);
    // A failure's words followed by the reason the library cannot be
    // changed, when there is one.
    QString withChangeRefusal(const QString& failure) const;
    void initUi();
    void initConnection();
    void initCollectionTree();
    void cutToolRowEnd();
    // The tool row's labels and combos take the width their texts need in
    // the font they are drawn with; that font is final only once the window
    // shows, and changes with the application's font.
    void fitToolRowTexts();
    // The row's buttons show their texts when the whole row fits the
    // window, else their icons only: the filters and the sort order always
    // stay whole.
    void fitToolRow();
    void initMoreMenu();
    void initCollectionMenu();
    void initFileMenuBindings();
    void initViewMenus();
    void resetSelectionActions();
    void showLibraryTools();
    void showTrashTools();
    void setLibraryToolsVisible(bool visible);
    void updateCollectionMenus();
    void updateMoveMenu();
    void updateAppendMenu();
    QAction* collectionAction(Velkit::CMenu* menu, const QString& text, const QString& storedName) const;
    void connectCustomCount(Collection* collection);
    void labelSwitchButtons();
    // Sets a File-menu action's state when it is bound.
    static void setActionEnabled(QAction* action, bool enabled);
    // Deletes the library copies listed after the records are gone.
    static void deleteCopies(const QStringList& paths);
    int picturesBeingRead(const Collection* all);
    void flushPendingIds();
    void storePendingRecords();
    void closeAnalysisGate();
    // The import's problems: noted as each picture's reading and copy come
    // back, told in one notice once nothing of the import is outstanding.
    void noteReadProblems(const MaterialInfo& info);
    // The copy of a picture of the import was made (staged) or not; bytes:
    // its size, for telling why a failed copy failed. A staged copy is the
    // picture's only once its row names it (onLibraryCopiesSettled).
    void onLibraryCopyDone(int32_t id, bool staged, qint64 bytes);
    void onLibraryCopiesSettled(const QVector<int32_t>& ids, bool copied);
    void noteCopyFailed(const QString& name, qint64 bytes);
    void reportImportProblemsWhenDone();
    bool applyColorTag(QObject* button);
    // A tag change the database refused: says so, and why when known.
    void tellTagNotChanged();
    void recoverCheckedFromTrash(const Split& split, const std::string& target);
    // The notice after moving or appending: pictures already in the target,
    // invalid ones, or both. The translation ids, each counting with %n.
    struct TargetTexts {
        const char* invalidOnly;
        const char* alreadyOnly;
    };
    // The common start of moving and appending: the checked pictures and the
    // action's target; false when there is nothing to do.
    bool checkedForTarget(QAction* action, Split* split, std::string* target);
    std::vector<int32_t> notYetIn(const std::vector<int32_t>& valid, const std::string& target, int* already) const;
    void reportTargetCounts(const Split& split, int already, const std::string& target, const TargetTexts& texts);

    std::unique_ptr<Ui::MaterialsMgmt> ui;
    QStandardItemModel* m_collectionModel = nullptr;
    MaterialInfoListModel* m_listModel = nullptr;
    Velkit::CMenu* m_moreMenu = nullptr;
    Velkit::CMenu* m_moveToMenu = nullptr;
    Velkit::CMenu* m_appendToMenu = nullptr;
    Velkit::CMenu* m_collectionMenu = nullptr;
    ViewWidget* m_view = nullptr;
    QScrollArea* m_toolRowArea = nullptr;
    QPointer<QAction> m_importAction;
    QPointer<QAction> m_openFolderAction;
    QPointer<QAction> m_deleteAction;
    QPointer<QAction> m_deletePermanentAction;
    QPointer<QAction> m_deleteCollectionAction;
    QAction* m_renameAction = nullptr;
    QAction* m_deleteCollectionMenuAction = nullptr;
    QAction* m_renameCollectionMenuAction = nullptr;
    QVector<MaterialInfo> m_pendingRecords;
    std::vector<int32_t> m_pendingIds;
    // Ids handed to the pool that the All collection does not list yet.
    QSet<int> m_beingRead;
    std::shared_ptr<AnalysisGate> m_analysisGate;
    ImportOutcome m_importOutcome;
    // The import's pictures whose copy into the library folder is not yet
    // settled, with their names: still being made, or made and waiting for
    // the row that names it.
    QHash<int32_t, QString> m_copiesPending;
    int m_flushRuns = 0;
    int m_batchRuns = 0;
};

} // namespace Zentho

Q_DECLARE_METATYPE(const Zentho::Collection*)
