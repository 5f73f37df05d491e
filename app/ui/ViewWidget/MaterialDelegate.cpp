/*
 * Draws one picture card per index and turns mouse input on it into model changes. paint reads
 * everything it shows from the index's roles, and editorEvent tests the pointer against areas
 * given as offsets from the same card edges, so a layout change has to be made in both. Checking,
 * deleting and opening are sent to the model through setData, the last two under command roles.
 * Renaming runs through a line edit that createEditor fills and setModelData writes back.
 */
#include "MaterialDelegate.h"

#include "Material.h"
#include "MaterialInfo.h"
#include "MaterialInfoListModel.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QHelpEvent>
#include <QImageReader>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRegExpValidator>
#include <QWidget>

// Resources of a static library register only when asked to.
static void initViewWidgetResources()
{
    // The macro declares a function that has to be found at global scope, which is why this helper
    // stands outside the namespace.
    Q_INIT_RESOURCE(ViewWidget);
}

namespace Zentho
{
namespace
{

const QString kButtonImages = QStringLiteral(":/Editor/Button/Images/Button/");
const QString kLabelImages = QStringLiteral(":/Editor/Label/Images/label/");

// An unknown type gives an empty path, which drawIcon takes as nothing to draw; tagIcon follows
// the same rule.
QString kindIcon(int pictureType)
{
    switch (pictureType) {
    case TrailerMaterial:
        return kButtonImages + QStringLiteral("common_picture_elec.svg");
    case RadiometricMaterial:
        return kButtonImages + QStringLiteral("common_picture_thermal.svg");
    case PlainMaterial:
        return kButtonImages + QStringLiteral("common_picture.svg");
    default:
        return QString();
    }
}

QString tagIcon(int colorTag)
{
    switch (colorTag) {
    case NoColorTag:
        return kLabelImages + QStringLiteral("label_no.svg");
    case RedTag:
        return kLabelImages + QStringLiteral("label_red.svg");
    case YellowTag:
        return kLabelImages + QStringLiteral("label_yellow.svg");
    case GreenTag:
        return kLabelImages + QStringLiteral("label_green.svg");
    default:
        return QString();
    }
}

bool isChecked(const QModelIndex& index)
{
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void toggleCheck(QAbstractItemModel* model, const QModelIndex& index)
{
    // Anything other than fully checked, a partial state included, becomes checked.
    model->setData(index, isChecked(index) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace

const QString& MaterialDelegate::nameRule()
{
    // Allows 1 to 64 characters: Latin letters, digits, the CJK range 4E00 to 9FA5 and a few
    // signs. Slashes, colons, asterisks and question marks are left out. The doubled backslashes
    // leave single ones for the regular expression to read.
    static const QString rule = QStringLiteral("[A-Za-z0-9\\x4E00-\\x9FA5.() !%{}#@$\\-_]{1,64}");
    return rule;
}

QString MaterialDelegate::shootTimeText(const QDateTime& time)
{
    // The missing time reads as a real date west of UTC+7: it is told by its value.
    if (time.toSecsSinceEpoch() == MaterialInfo::MissingTime)
        return tr("Unknown");
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

MaterialDelegate::MaterialDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
    // A static local is initialised once, so the first delegate registers the resources and later
    // ones skip it.
    static const bool resourcesReady = (initViewWidgetResources(), true);
    Q_UNUSED(resourcesReady);
}

MaterialDelegate::~MaterialDelegate() = default;

// Loads an icon once for each path, size and pixel ratio. An edge of 20 at ratio 1.5 is read as 30
// by 30 pixels and then marked with the ratio, so it still covers 20 units on screen but stays
// sharp. The ratio is part of the key, so screens of different density get their own entries.
QPixmap MaterialDelegate::icon(const QString& path, int edge, qreal pixelRatio) const
{
    const QString key
        = path + QLatin1Char('@') + QString::number(edge) + QLatin1Char('x') + QString::number(pixelRatio);
    const auto cached = m_icons.constFind(key);
    if (cached != m_icons.constEnd())
        return *cached;
    QImageReader reader(path);
    const int side = qRound(edge * pixelRatio);
    reader.setScaledSize(QSize(side, side));
    QPixmap drawn = QPixmap::fromImage(reader.read());
    drawn.setDevicePixelRatio(pixelRatio);
    // A failed read is stored too, as a null pixmap, so a missing icon is not looked up again at
    // every repaint.
    m_icons.insert(key, drawn);
    return drawn;
}

void MaterialDelegate::drawIcon(QPainter* painter, const QString& path, const QRect& target) const
{
    if (path.isEmpty())
        return;
    // Only the width and the top left corner of the target count, so targets are expected to be
    // square.
    const QPixmap drawn = icon(path, target.width(), painter->device()->devicePixelRatioF());
    painter->drawPixmap(target.topLeft(), drawn);
}

// Paints from back to front: thumbnail, top shade, icons, then the hover strip, name and colour
// tag. The shades must follow the thumbnail and precede the icons and text, which they would
// otherwise darken.
void MaterialDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect card = option.rect;
    const int left = card.left();
    const int top = card.top();
    const int width = card.width();
    const int right = card.right();
    const int bottom = card.bottom();

    painter->save();
    const QPixmap thumbnail = index.data(Qt::DecorationRole).value<QPixmap>();
    // The thumbnail is stretched to fill this area whatever its own proportions. A null one is
    // skipped and the rest of the card is drawn as usual.
    const QRect picture(left, top, width, card.height() - kNameStripHeight);
    if (!thumbnail.isNull())
        painter->drawPixmap(picture, thumbnail);
    QLinearGradient topShade(left, top, left, top + kShadeHeight);
    // Alpha 204 of 255 is 80 percent black, fading to nothing at the lower edge of the shade.
    topShade.setColorAt(0, QColor(0, 0, 0, 204));
    topShade.setColorAt(1, QColor(0, 0, 0, 0));
    painter->setPen(Qt::NoPen);
    painter->fillRect(QRect(left, top, width, kShadeHeight), topShade);
    painter->restore();

    drawIcon(painter, kindIcon(index.data(MaterialInfoListModel::MaterialTypeRole).toInt()),
        QRect(left + kIconRightMargin, top + kIconTopMargin, kIconEdge, kIconEdge));
    // The comment icon closes up to the left: it takes the third column beside a quote icon and
    // the second when there is none.
    const bool annotated = index.data(MaterialInfoListModel::AnnotationRole).toInt() == Annotated;
    const int secondColumn = left + kIconRightMargin + kIconEdge + kIconGap;
    const int thirdColumn = secondColumn + kIconEdge + kIconGap;
    const QString comment = kButtonImages + QStringLiteral("common_comment.svg");
    if (index.data(MaterialInfoListModel::ReferenceRole).toBool()) {
        drawIcon(painter, kButtonImages + QStringLiteral("common_quote.svg"),
            QRect(secondColumn, top + kIconTopMargin, kIconEdge, kIconEdge));
        if (annotated)
            drawIcon(painter, comment, QRect(thirdColumn, top + kIconTopMargin, kIconEdge, kIconEdge));
    } else if (annotated) {
        drawIcon(painter, comment, QRect(secondColumn, top + kIconTopMargin, kIconEdge, kIconEdge));
    }
    const QRect checkIcon(right - kIconEdge - kIconRightMargin, top + kIconTopMargin, kIconEdge, kIconEdge);
    // A role without a value converts to 0, which is Unchecked, and draws the empty box. A partial
    // state draws no box.
    const int checkState = index.data(Qt::CheckStateRole).toInt();
    if (checkState == Qt::Checked)
        drawIcon(painter, kButtonImages + QStringLiteral("common_check_box_sel_nor_l.svg"), checkIcon);
    else if (checkState == Qt::Unchecked)
        drawIcon(painter, kButtonImages + QStringLiteral("common_check_box_nor_l.svg"), checkIcon);

    painter->setPen(Qt::NoPen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient bottomShade(left, bottom - 76, left, bottom - kNameStripHeight);
    bottomShade.setColorAt(0, QColor(0, 0, 0, 0));
    bottomShade.setColorAt(1, QColor(0, 0, 0, 255));
    painter->setBrush(bottomShade);

    if (option.state & QStyle::State_MouseOver) {
        // With 45 rows starting at bottom - 76, the fill ends at bottom - 32. The time and the
        // delete icon are drawn on it, so they appear only under the pointer.
        painter->fillRect(QRect(left, bottom - 76, width, 45), bottomShade);
        painter->setPen(QColor(255, 255, 255, 230));
        const QString time = shootTimeText(index.data(MaterialInfoListModel::ShootTimeRole).toDateTime());
        painter->drawText(QRect(left + kTimeLeftMargin, bottom - 56, width - 34, kTimeHeight),
            Qt::AlignLeft | Qt::AlignVCenter, time);
        drawIcon(painter, kButtonImages + QStringLiteral("common_delete.svg"),
            QRect(right - kIconEdge - kIconRightMargin, bottom - 60, kIconEdge, kIconEdge));
    }

    painter->setPen(QColor(255, 255, 255, 179));
    const QString name = MaterialInfoListModel::baseName(
        index.data(Qt::DisplayRole).toString(), index.data(MaterialInfoListModel::MaterialTypeRole).toInt());
    // Shortened in the middle, so the start and the end of a long name both stay readable.
    const QString shown = painter->fontMetrics().elidedText(name, Qt::ElideMiddle, width - 34, Qt::TextShowMnemonic);
    painter->drawText(
        QRect(left + 30, bottom - kNameStripHeight, kNameWidth, kNameHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);

    drawIcon(painter, tagIcon(index.data(MaterialInfoListModel::ColorTagRole).toInt()),
        QRect(left + kTagLeftMargin, bottom - 26, kTagEdge, kTagEdge));
}

QSize MaterialDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(kCardWidth, kCardHeight);
}

QWidget* MaterialDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Returning no editor keeps names in the trash from being changed.
    if (index.data(MaterialInfoListModel::InTrashRole).toBool())
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The validator is a child of the editor and is deleted with it.
    editor->setValidator(new QRegExpValidator(QRegExp(nameRule(), Qt::CaseSensitive), editor));
    // Filled once here: the view hands the editor its row again at every
    // layout pass and data change, which must not undo what the user typed.
    editor->setText(MaterialInfoListModel::baseName(
        index.data(Qt::EditRole).toString(), index.data(MaterialInfoListModel::MaterialTypeRole).toInt()));
    return editor;
}

void MaterialDelegate::setEditorData(QWidget*, const QModelIndex&) const { }

void MaterialDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The model receives the name in the same form that baseName gave the editor, so its setData
    // must accept that form under EditRole.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

void MaterialDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QRect card = option.rect;
    editor->setGeometry(card.left() + 22, card.bottom() - 30, kEditorWidth, kEditorHeight);
}

// Tests the areas of the card in turn and acts on the first that contains the pointer. Returning
// true marks the event as handled, which keeps the view from opening an editor for it; false
// leaves the event to the view.
bool MaterialDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    const QRect card = option.rect;
    const int left = card.left();
    const int top = card.top();
    const int width = card.width();
    const int right = card.right();
    const int bottom = card.bottom();

    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->pos();
        // Only an unchecked card changes anything here, so a context menu opened on one of several
        // checked cards leaves them all checked.
        if (mouse->button() != Qt::LeftButton) {
            // The card a context menu opens on becomes the only checked one.
            if (index.data(Qt::CheckStateRole).toInt() == Qt::Unchecked)
                model->setData(index, Qt::Checked, MaterialInfoListModel::CheckOnlyCommandRole);
            return false;
        }
        if (QRect(left, top, kIconEdge, kIconEdge).contains(at)) {
            qDebug("topLeft icon");
            return true;
        }
        if (QRect(right - 26, top + kIconTopMargin, kIconEdge, kIconEdge).contains(at)) {
            qDebug("topright icon");
            toggleCheck(model, index);
            return true;
        }
        // Three bands form the picture area, minus the icon at the top left and the delete icon at
        // the bottom right. For a card 200 high at top 0, bottom is 199 and the bands cover rows 0
        // to 27, 28 to 139 and 139 to 166. The check box lies inside the first band, so its test
        // has to come earlier.
        if (QRect(left + 26, top, width - 26, 28).contains(at)
            || QRect(left, top + 28, width, card.height() - 88).contains(at)
            || QRect(left, bottom - 60, width - 26, 28).contains(at)) {
            // The comparison is exact: Ctrl together with Shift counts as a plain click and checks
            // this card alone.
            if (mouse->modifiers() == Qt::ControlModifier)
                toggleCheck(model, index);
            else
                model->setData(index, Qt::Checked, MaterialInfoListModel::CheckOnlyCommandRole);
            return true;
        }
        if (QRect(right - 26, bottom - 60, 26, 28).contains(at)) {
            qDebug("delete icon");
            // The role itself is the request, so the value stays empty.
            model->setData(index, QVariant(), MaterialInfoListModel::DeleteCommandRole);
            return true;
        }
        // Presses on the name strip end up here and stay with the view.
        return false;
    }

    if (event->type() == QEvent::MouseButtonDblClick) {
        const QPoint at = static_cast<QMouseEvent*>(event)->pos();
        const QRect nameStrip(left, bottom - kNameStripHeight, width, kNameStripHeight);
        if (nameStrip.contains(at)) {
            // Reported as handled so that no rename editor opens for an entry whose file is not a
            // picture.
            if (index.data(MaterialInfoListModel::FileStateRole).toInt() == Material::FileNotPicture)
                return true;
            // The option is const, so a copy carries the narrower rectangle to the base class.
            QStyleOptionViewItem strip(option);
            strip.rect = nameStrip;
            return QStyledItemDelegate::editorEvent(event, model, strip, index);
        }
        model->setData(index, QVariant(), MaterialInfoListModel::OpenCommandRole);
        return true;
    }

    // The base class still sees the remaining events, but its answer is dropped, so the view
    // carries on with them too.
    QStyledItemDelegate::editorEvent(event, model, option, index);
    return false;
}

bool MaterialDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Tooltips are limited to the name: elsewhere on the card the request is declined, and a null
    // event is caught before its position is read.
    const QRect nameRect(option.rect.left() + 30, option.rect.bottom() - kNameStripHeight, kNameWidth, kNameHeight);
    if (!event || !nameRect.contains(event->pos()))
        return false;
    QStyleOptionViewItem name(option);
    name.rect = nameRect;
    return QStyledItemDelegate::helpEvent(event, view, name, index);
}

} // namespace Zentho
