#pragma once
// The pickers' row look: cream and white rows by turns in "Courier New" 8, wrapped; the selected
// row bold on lavender. Lists whose cells end in a blank can show them without it.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

namespace vv::dialogs {

class FilasCremaDelegate : public QStyledItemDelegate {
public:
    explicit FilasCremaDelegate(QObject *parent, bool sinBlancoFinal = false)
        : QStyledItemDelegate(parent), m_sinBlancoFinal(sinBlancoFinal)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_sinBlancoFinal)
            option->text.chop(1);
        const int fila = index.row() + 1; // row 0 of the grid is its header
        option->backgroundBrush = QBrush(fila % 2 == 0 ? QColor(255, 251, 240) : QColor(Qt::white));
        QFont font(QStringLiteral("Courier New"), 8);
        font.setBold(option->state & QStyle::State_Selected);
        option->font = font;
        option->features |= QStyleOptionViewItem::WrapText;
    }

private:
    bool m_sinBlancoFinal;
};

} // namespace vv::dialogs
