// The library tab's one item model: the members of one collection as a flat
// list (row i is the collection's i-th id), their check states, and how many
// members fall on each year, month and day for the date groups.
#pragma once

#include "MaterialInfo.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QVector>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zentho
{

class Collection;
class Material;

class MaterialInfoListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The numbers are shared with the proxies, the delegate, the view and the library window.
    enum Role {
        ShootTimeRole = 256,
        ColorTagRole = 257,
        MaterialIdRole = 258,
        AnnotationRole = 259,
        OpenCommandRole = 260,
        DeleteCommandRole = 261,
        CheckOnlyCommandRole = 262,
        InTrashRole = 266,
        MaterialTypeRole = 271,
        FileStateRole = 276,
        ReferenceRole = 281,
        // The picture's copy into the library folder is still to be made.
        AwaitsLibraryCopyRole = 282,
        // The card's thumbnail is the one it keeps, not a stand-in while it loads.
        ThumbnailSettledRole = 283,
    };
    enum GroupMode { ByYear = 0, ByMonth = 1, ByDay = 2 };

    // A shoot time as the library shows it: its low 32 bits as unsigned
    // seconds, in local time.
    static QDateTime shootDateTime(qint64 shootTime);
    static int toYearKey(const QDateTime& time);
    static int toMonthKey(const QDateTime& time);
    static int toDayKey(const QDateTime& time);
    // The key of a time under a group mode; 0 for an unknown mode.
    static int groupKeyOf(const QDateTime& time, int mode);

    // The extension a picture's name keeps when it is renamed or shown
    // without it (no leading "."), by the picture type; empty when none.
    static QString keptExtension(const QString& name, int pictureType);
    // The name without its kept extension.
    static QString baseName(const QString& name, int pictureType);

    explicit MaterialInfoListModel(QObject* parent = nullptr);
    ~MaterialInfoListModel() override;

    bool setCollection(Collection* collection);
    Collection* getCollection() const { return m_collection; }
    // The bound collection's type, 0 while none is bound.
    int getCollectionType() const;
    // Ids whose check state is not 0, ascending.
    std::vector<int> getCheckedMaterials() const;
    int getCheckedCount() const { return m_checkedCount; }
    // Clears every check, also of rows no group shows, and tells it once.
    void uncheckAll();
    QVector<int> getYearKeys() const;
    QVector<int> getMonthKeys() const;
    QVector<int> getDayKeys() const;

    // What the date-group proxies filter and sort by, kept per row so that a
    // filter run converts no time and looks no picture up.
    int groupKeyAt(int row, int mode) const;
    int colorTagAt(int row) const;
    int annotationAt(int row) const;
    quint32 shootSecondsAt(int row) const;
    int materialIdAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void signalChecked();
    void signalUnChecked();
    void signalCheckChanged();
    void signalMaterialAdded(int startPos, int lastPos);
    void signalMaterialAboutToRemove(int iMaterialID);
    void signalMaterialDataChanged(int iMaterialID);
    void signalMaterialTimeChanged(int iMaterialID, qint64 preT, qint64 aftT);
    void signalDBClicked(int id);
    void signalDeleteClicked(int& id);
    void signalRenameFailed(std::string& oldName, std::string& newName);

public slots:
    void onMaterialAboutToBeAdded(int startPos, int lastPos);
    void onEndMaterialAdded(int startPos, int lastPos);
    void onMaterialAboutToBeRemoved(int startID);
    void onEndMaterialRemoved();
    void onMaterialOrderChanged();
    // A change of any picture of the manager; members only touch their row.
    void onMaterialChanged(int id, int change, qint64 newValue, qint64 oldValue);

private:
    // One member as last read from its picture, with its check state, which
    // lives only here.
    struct Row {
        int32_t id = 0;
        qint64 shootTime = 0;
        int yearKey = 0;
        int monthKey = 0;
        int dayKey = 0;
        int colorTag = 0;
        int annotation = 0;
        int checkState = 0;
        bool known = false;
    };

    static Row readRow(int32_t id, const Material* material);
    void reloadCollection();
    void recountDateGroups();
    void addDateCounts(const Row& row);
    void takeDateCounts(const Row& row);
    // The manager's one signal for every picture's changes.
    void listenToManager();
    bool isChecked(int row) const;
    void setCheckState(int row, int state);
    void announceCheckState();
    bool rename(const QModelIndex& index, const QVariant& value);
    // The row of an id in the rows as last read, -1 when it is not a member.
    // It is found by a search of the ordered collection; only with
    // `orWalk` is a row out of order (a shoot time just changed) searched for
    // among all rows.
    int rowOfId(int32_t id, bool orWalk) const;
    void reportRowChanged(int row, const QVector<int>& roles);
    // A kept filter value of a member's row, announced with its role.
    void onRowValueChanged(int32_t id, int Row::*field, int value, int role);
    void onShootTimeChanged(int32_t id, qint64 newTime, qint64 oldTime);
    void onInfoRefreshed(int32_t id);

    Collection* m_collection = nullptr;
    std::vector<Row> m_rows;
    std::map<int, int> m_yearCounts;
    std::map<int, int> m_monthCounts;
    std::map<int, int> m_dayCounts;
    int m_checkedCount = 0;
    int m_removedRow = -1;
};

} // namespace Zentho
