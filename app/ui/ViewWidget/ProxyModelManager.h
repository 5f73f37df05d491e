// Keeps the date groups of one list model: one proxy per year, month or day
// in heading order, adding a group when a picture of a new date arrives and
// dropping one that became empty. Proxies without a source model are spares,
// kept after the live ones for reuse.
#pragma once

#include <QObject>
#include <QVector>

namespace Zentho
{

class MaterialInfoListModel;
class MaterialSortFilterProxyModel;

class ProxyModelManager : public QObject
{
    Q_OBJECT
public:
    ProxyModelManager(MaterialInfoListModel* model, QObject* parent = nullptr);
    ~ProxyModelManager() override;

    bool rebuildGroups(int groupMode, int colorTag, int sortOrder, int annotationFlag);
    bool setGroupMode(int groupMode);
    bool setColorTagFilter(int colorTag);
    bool setAnnotationFilter(int annotationFlag);
    bool setSortOrder(int order);
    void sortGroups(int order);
    const QVector<MaterialSortFilterProxyModel*>& getProxyModels() const { return m_proxies; }
    // The number of proxies before the spares.
    int liveCount() const;

    MaterialInfoListModel* listModel() const { return m_model; }
    int groupMode() const { return m_groupMode; }
    int colorTagFilter() const { return m_colorTag; }
    int sortOrder() const { return m_sortOrder; }
    int annotationFilter() const { return m_annotationFlag; }

signals:
    void signalMaterialChanged();

public slots:
    void onMaterialsDateChanged(int nMatrialID, qint64 preTime, qint64 aftTime);
    void onMaterialAboutToDeleted(int materilID);
    void onInsertMaterials(int startID, int endID);

private:
    // 1 when the vector changed.
    int addGroupFor(qint64 shootTime);
    int dropGroupIfEmpty(qint64 shootTime);
    // The first spare taken out of the vector, or a new proxy of the manager.
    MaterialSortFilterProxyModel* takeSpareOrNew();
    // The list model's rows of each key, ascending, in one pass.
    QVector<QVector<int>> partitionRows(const QVector<int>& keys, int groupMode) const;
    void bindToModel(MaterialSortFilterProxyModel* proxy);
    static void mapRowsNow(MaterialSortFilterProxyModel* proxy);
    void keepOrder(MaterialSortFilterProxyModel* proxy) const;

    int m_sortOrder = Qt::DescendingOrder;
    int m_groupMode = 2;
    int m_colorTag = 0;
    int m_annotationFlag = 0;
    MaterialInfoListModel* m_model;
    QVector<MaterialSortFilterProxyModel*> m_proxies;
};

} // namespace Zentho
