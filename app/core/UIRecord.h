// What the user last did in the windows, group "UILayout": the library
// view's collection, filters and sorting, and the analysis tab's docks.
#pragma once

#include "BaseRecord.h"

#include <QByteArray>

namespace Zentho
{

class UIRecord : public BaseRecord
{
public:
    UIRecord();
    ~UIRecord() override;

    QByteArray dockState() const;
    void setDockState(const QByteArray& state);

    int collectionType() const;
    QString customCollectionName() const;
    void setCollection(int type, const QString& name);

    int annotationFilter() const;
    void setAnnotationFilter(int filter);
    int tagShow() const;
    void setTagShow(int tag);
    int sortTime() const;
    void setSortTime(int grouping);
    int sortRule() const;
    void setSortRule(int order);
};

} // namespace Zentho
