// The collection list's rows: painted as usual but with the picture count
// always whole, renamed in place with a line edit that holds to the name rule, has a clear button, and on commit makes
// the name unique, asking first when it had to change it.
#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

namespace Zentho
{

class CollectionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CollectionDelegate(QObject* parent = nullptr);
    ~CollectionDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A row's text "name (count)" as it fits the width: whole when it fits,
    // else the name shortened in its middle and the count kept whole.
    static QString fittedText(const QString& text, const QFontMetrics& metrics, int width);

    // newName, or newName_2, newName_3 ... : the first that no other user
    // collection holds; ownName is the renamed collection's stored name.
    // Empty without the manager or without user collections.
    static QString uniqueCollectionName(const QString& newName, const QString& ownName);
    // The name rule: 1 to 64 letters, digits, CJK ideographs and . ( ) space ! % { } # @ $ - _
    static QString namePattern();
    static int confirmCollectionRename(QWidget* parent, int model, const QString& text, int size);

private:
    void commitName(QLineEdit* line, QAbstractItemModel* model, const QModelIndex& index) const;
};

} // namespace Zentho
