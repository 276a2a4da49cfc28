/*
 * Builds a Qt widget for each kit control and keeps the two in step. CreateControlWidget() picks
 * the widget by control kind, connects its signals to the ui::Artist calls and fills it from the
 * model; SyncControlWidget() later copies one kind of change from the model to the widget. Input
 * so travels from Qt to the model, and changes travel back with signals blocked where Qt could
 * take them for input. Connections keep the window's handle and look the window up when they run,
 * since a dialog may destroy it at any input. KitDialog leaves closing to the dialog's procedure.
 */
#include "workbench/qt/control_widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "host/ui/artist_input.h"
#include "host/ui/dialogs.h"
#include "host/ui/property_list.h"

namespace workbench::qt {
namespace {

// Reads the bytes as UTF-8; toStdString() writes UTF-8 on the way back.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Multi-line edits hold lines ended by "\r\n" like the logs they show; Qt wants "\n".
QString plainText(const std::string& s) {
    return q(s).replace("\r\n", "\n");
}

// Vertical centring is part of each result because an item's alignment sets both directions at
// once. Anything but Right and Center is aligned left.
Qt::Alignment alignmentOf(ui::ColumnAlign a) {
    switch (a) {
    case ui::ColumnAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ui::ColumnAlign::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A report list view: a double click on a row or on empty space goes to the dialog.
class ListViewWidget : public QTreeWidget {
public:
    ListViewWidget(HWND h, QWidget* parent) : QTreeWidget(parent), h_(h) {
        setRootIsDecorated(false);
        // Lets the view measure one row instead of all of them, which keeps long lists quick. It
        // holds as long as all rows have the same height.
        setUniformRowHeights(true);
        // itemClicked comes from the mouse, not from setCurrentItem(), so filling the list does
        // not report a selection to the dialog.
        connect(this, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* item, int) { ui::ArtistSelect(h_, indexOfTopLevelItem(item)); });
    }

protected:
    // The row is looked up from the position because Qt's item signals say nothing about empty
    // space, which is reported here as row -1.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QModelIndex index = indexAt(e->position().toPoint());
        ui::ArtistDoubleClick(h_, index.isValid() ? index.row() : -1);
    }

private:
    HWND h_;
};

// Makes the text of the value column, which edit() also offers as the starting text for Values and
// Colour rows. Numbers are joined by single spaces: 1, 0.5 and 2 give "1 0.5 2". A Choice shows
// its name, two spaces and the extra number, so "Soft" with 2 gives "Soft  2".
std::string rowValueText(const PropertyRow& r) {
    std::string text;
    auto join = [&](const std::vector<double>& v) {
        for (double d : v)
            text += (text.empty() ? "" : " ") + QString::number(d).toStdString();
    };
    switch (r.kind) {
    case PropertyRowKind::Choice:
        // An index outside the choices, such as -1, gives an empty name, and the extra number is
        // still shown.
        text = r.selected >= 0 && static_cast<std::size_t>(r.selected) < r.choices.size()
                   ? r.choices[static_cast<std::size_t>(r.selected)]
                   : "";
        return text + "  " + QString::number(r.extra).toStdString();
    case PropertyRowKind::Values:
    case PropertyRowKind::Colour:
        // A text held by the row wins over its formatted numbers.
        if (!r.text.empty())
            return r.text;
        join(r.values);
        return text;
    case PropertyRowKind::Text:
        return r.text;
    case PropertyRowKind::Heading:
        break;
    }
    return {};
}

// A property list: clicks go to the dialog with their position; a double click on an editable row
// opens a small editor and commits what the artist typed.
class PropertyListWidget : public QTreeWidget {
public:
    PropertyListWidget(HWND h, QWidget* parent) : QTreeWidget(parent), h_(h) {
        setColumnCount(2);
        setHeaderHidden(true);
        setRootIsDecorated(false);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The base class goes first, so the tree's current row is already up to date when the
        // dialog hears of the click.
        QTreeWidget::mousePressEvent(e);
        QPoint p = e->position().toPoint();
        if (QModelIndex index = indexAt(p); index.isValid())
            ui::ArtistClickRow(h_, index.row(), {p.x(), p.y()}, false);
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QPoint p = e->position().toPoint();
        QModelIndex index = indexAt(p);
        if (!index.isValid())
            return;
        int row = index.row();
        // The row is read before and after the click because the dialog's code runs inside it and
        // may change the list or destroy the window. The editor opens only if the window is still
        // there and the row kept its kind and is enabled. The later copy is the one edited.
        PropertyRow before = PropertyList_GetRow(h_, row);
        ui::ArtistClickRow(h_, row, {p.x(), p.y()}, true);
        PropertyRow now = PropertyList_GetRow(h_, row);
        if (!IsWindow(h_) || now.kind != before.kind || !now.enabled)
            return;
        edit(row, now);
    }

private:
    // Works on its own copy of the row. A cancelled prompt or a wrong number of values leaves the
    // model as it was, and a single ArtistEditRow() call commits the rest.
    void edit(int row, PropertyRow value) {
        bool ok = false;
        if (value.kind == PropertyRowKind::Choice) {
            QStringList items;
            for (const auto& c : value.choices)
                items << q(c);
            QString chosen =
                QInputDialog::getItem(this, q(value.name), q(value.name), items, value.selected, false, &ok);
            if (!ok)
                return;
            // The prompt is not editable, so the chosen text is one of the items. Among items with
            // equal text the first is taken.
            value.selected = static_cast<int>(items.indexOf(chosen));
            // This prompt reuses ok, so cancelling it also drops the choice made in the first
            // prompt.
            value.extra =
                QInputDialog::getDouble(this, q(value.name), "Extra", value.extra, -1e9, 1e9, 4, &ok);
        } else if (value.kind == PropertyRowKind::Values || value.kind == PropertyRowKind::Colour) {
            QString text = QInputDialog::getText(this, q(value.name), q(value.name), QLineEdit::Normal,
                                                 q(rowValueText(value)), &ok);
            // Extra spaces are ignored, but the count must match. For a row of three values "1
            // 0.5 2" is taken and "1 0.5" is dropped, so an edit cannot change how many values a
            // row has.
            QStringList parts = text.split(' ', Qt::SkipEmptyParts);
            if (!ok || parts.size() != static_cast<qsizetype>(value.values.size()))
                return;
            for (qsizetype i = 0; i < parts.size(); ++i)
                value.values[static_cast<std::size_t>(i)] = parts[i].toDouble();
        } else {
            // Text and Heading rows have no editor here.
            return;
        }
        if (ok)
            ui::ArtistEditRow(h_, row, value, true);
    }

    HWND h_;
};

// A spinner: two small arrow buttons that step the value.
QWidget* spinnerWidget(HWND h, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int step : {+1, -1}) {
        auto* b = new QToolButton(box);
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        // A held button keeps sending clicked, so the value runs on until it is let go.
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The value is read from the model at each click, so a step starts from whatever was last
        // typed or spun. An integer spinner moves by 1 and others by their scale: 2.5 with a scale
        // of 0.1 goes to 2.6 or 2.4.
        QObject::connect(b, &QToolButton::clicked, box, [h, step] {
            if (ui::Window* w = ui::FromHandle(h))
                ui::ArtistSpin(h, w->spinner.value + step * (w->spinner.integer ? 1.0 : w->spinner.scale));
        });
        layout->addWidget(b);
    }
    return box;
}

// Rebuilds the items of a list view, combo box or list box from the model's rows, so that an
// item's index is its row number in the model. The select and double-click calls rely on that.
// Other widgets match no branch and are left alone.
void fillItems(const ui::Window& c, QWidget* widget) {
    if (auto* tree = dynamic_cast<ListViewWidget*>(widget)) {
        QSignalBlocker block(tree);
        // A list whose model has no columns still gets one, since a tree with none would show no
        // rows.
        tree->setColumnCount(std::max<int>(1, static_cast<int>(c.columns.size())));
        QStringList headers;
        for (const auto& col : c.columns)
            headers << q(col.text);
        tree->setHeaderLabels(headers);
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            tree->setColumnWidth(static_cast<int>(i), c.columns[i].width);
            tree->headerItem()->setTextAlignment(static_cast<int>(i), alignmentOf(c.columns[i].align));
        }
        tree->clear();
        for (const auto& row : c.rows) {
            auto* item = new QTreeWidgetItem(tree);
            for (std::size_t i = 0; i < row.size(); ++i) {
                item->setText(static_cast<int>(i), q(row[i]));
                // A row may have more cells than there are columns, so the alignment is looked up
                // only for cells that have one.
                if (i < c.columns.size())
                    item->setTextAlignment(static_cast<int>(i), alignmentOf(c.columns[i].align));
            }
        }
        // A negative selection means none, and the cleared tree has no current item already.
        if (c.selection >= 0)
            tree->setCurrentItem(tree->topLevelItem(c.selection));
    } else if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
        QSignalBlocker block(combo);
        combo->clear();
        // Only the first cell is shown, so each row of a combo box or list box must have at least
        // one.
        for (const auto& row : c.rows)
            combo->addItem(q(row[0]));
        // An index of -1 shows no item. Setting the index also changes the text of an editable
        // box, so the model's own text has to be written after it.
        combo->setCurrentIndex(c.selection);
        if (combo->isEditable())
            combo->setEditText(q(c.text));
    } else if (auto* list = dynamic_cast<QListWidget*>(widget)) {
        QSignalBlocker block(list);
        list->clear();
        for (const auto& row : c.rows)
            list->addItem(q(row[0]));
        list->setCurrentRow(c.selection);
    }
}

// A row's small icon: the kit names icons by resource id only, so each id gets one of the
// style's standard pictures (the same id, the same picture).
QIcon rowIcon(const QWidget* tree, int icon) {
    static const std::pair<int, QStyle::StandardPixmap> pictures[] = {
        {101, QStyle::SP_FileDialogDetailedView},
        {102, QStyle::SP_FileDialogListView},
        {105, QStyle::SP_FileDialogContentsView},
        {111, QStyle::SP_BrowserReload},
    };
    for (const auto& [id, picture] : pictures)
        if (id == icon)
            return tree->style()->standardIcon(picture);
    // An id that is not in the table gives an empty icon, and the row shows its name alone.
    return {};
}

// Rebuilds the whole list with one item for each property, headings included, so that a tree row
// and a property index are the same number. PropertyListWidget passes index.row() to the dialog on
// that basis.
void fillProperties(const ui::Window& c, PropertyListWidget* tree) {
    QSignalBlocker block(tree);
    tree->clear();
    if (c.nameWidth > 0)
        tree->setColumnWidth(0, c.nameWidth);
    for (const PropertyRow& r : c.properties) {
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, q(r.name));
        if (r.kind == PropertyRowKind::Heading) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
            // Spanning takes effect only for an item that is already in a tree, which the
            // constructor above has seen to.
            item->setFirstColumnSpanned(true);
            continue;
        }
        item->setText(1, q(rowValueText(r)));
        if (r.icon != 0)
            item->setIcon(0, rowIcon(tree, r.icon));
        // A disabled row is greyed, yet a click on it still reaches the dialog, because
        // mousePressEvent() finds the row by position.
        item->setDisabled(!r.enabled);
        if (r.kind == PropertyRowKind::Colour && r.values.size() >= 3) {
            // Components run from 0 to 255. Fractions are cut off and the rest is clamped: 127.9
            // gives 127, 300 gives 255 and -5 gives 0.
            auto byte = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
            item->setBackground(1, QColor(byte(r.values[0]), byte(r.values[1]), byte(r.values[2])));
        }
    }
}

// Uses a style sheet because some platform styles ignore a button's palette colour. RGB(255, 128,
// 0) becomes "background-color: rgb(255, 128, 0)".
void showColour(QWidget* button, COLORREF c) {
    button->setStyleSheet(
        QString("background-color: rgb(%1, %2, %3)").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c)));
}

} // namespace

KitDialog::KitDialog(HWND dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {}

// Does not call QDialog::accept(), which would hide the dialog at once. The procedure gets the
// command that a click on its OK button sends, and decides whether to end.
void KitDialog::accept() {
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDOK)));
}

// Escape also ends up here, so the procedure hears of it as a click on Cancel and the widget stays
// until the procedure acts.
void KitDialog::reject() {
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDCANCEL)));
}

void KitDialog::closeEvent(QCloseEvent* e) {
    // The window goes only when the procedure ends or destroys it.
    e->ignore();
    ui::ArtistClose(dialog_);
}

// The dialog becomes the parent and so the owner of the new widget. The reference c is used only
// during this call; what runs later goes by the handle h.
QWidget* CreateControlWidget(const ui::Window& c, QWidget* dialog) {
    HWND h = c.handle;
    QWidget* widget = nullptr;
    switch (c.control) {
    case ControlKind::Static:
        widget = new QLabel(q(c.text), dialog);
        break;
    case ControlKind::Frame: {
        auto* f = new QFrame(dialog);
        f->setFrameShape(QFrame::StyledPanel);
        widget = f;
        break;
    }
    case ControlKind::Button:
    case ControlKind::CustomButton: {
        auto* b = new QPushButton(q(c.text), dialog);
        // Buttons in a Qt dialog are auto-default, so Enter would press whichever one has the
        // focus. With that off, Enter goes to the IDOK button.
        b->setAutoDefault(false);
        b->setDefault(c.id == IDOK);
        QObject::connect(b, &QPushButton::clicked, b, [h] { ui::ArtistClick(h); });
        widget = b;
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        QAbstractButton* b = c.control == ControlKind::CheckBox
                                 ? static_cast<QAbstractButton*>(new QCheckBox(q(c.text), dialog))
                                 : new QRadioButton(q(c.text), dialog);
        // Radio buttons under one parent exclude each other in Qt, which would join all the groups
        // of a dialog into one. With this off, the model alone decides which are checked.
        b->setAutoExclusive(false);
        b->setChecked(c.checked);
        // The kit toggles the model; the widget then shows the model again.
        QObject::connect(b, &QAbstractButton::clicked, b, [h, b] {
            ui::ArtistClick(h);
            // Qt has already flipped the widget by now, but the dialog may have set another state,
            // so the model's is written back. The window is looked up after the click because the
            // click may have destroyed it.
            if (ui::Window* w = ui::FromHandle(h)) {
                QSignalBlocker block(b);
                b->setChecked(w->checked);
            }
        });
        widget = b;
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(q(c.text), dialog);
        break;
    case ControlKind::Edit:
    case ControlKind::IntegerEdit:
    case ControlKind::FloatEdit:
        if (c.style & ControlStyle::MultiLine) {
            auto* e = new QPlainTextEdit(plainText(c.text), dialog);
            e->setReadOnly(c.style & ControlStyle::ReadOnly);
            e->setLineWrapMode(c.style & ControlStyle::HScroll ? QPlainTextEdit::NoWrap
                                                               : QPlainTextEdit::WidgetWidth);
            // textChanged also fires when code sets the text, which is why SyncControlWidget()
            // blocks signals around it. Line ends are turned back for the model: "a\nb" is sent as
            // "a\r\nb".
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [h, e] {
                if (!e->isReadOnly())
                    ui::ArtistType(h, e->toPlainText().replace("\n", "\r\n").toStdString());
            });
            widget = e;
        } else {
            auto* e = new QLineEdit(q(c.text), dialog);
            e->setReadOnly(c.style & ControlStyle::ReadOnly);
            if (c.maxChars > 0)
                e->setMaxLength(c.maxChars);
            // textEdited fires for typing but not for setText(), so text that comes from the model
            // is not sent back to it.
            if (c.control == ControlKind::Edit)
                QObject::connect(e, &QLineEdit::textEdited, e,
                                 [h](const QString& t) { ui::ArtistType(h, t.toStdString()); });
            else // numbers reach a linked spinner when the artist is done typing
                QObject::connect(e, &QLineEdit::editingFinished, e, [h, e] {
                    // editingFinished fires on Enter and again when the focus leaves. The modified
                    // flag lets through only text that was really typed, and clearing it
                    // afterwards stops a second send of the same text.
                    if (e->isModified())
                        ui::ArtistType(h, e->text().toStdString());
                    e->setModified(false);
                });
            widget = e;
        }
        break;
    case ControlKind::Spinner:
        widget = spinnerWidget(h, dialog);
        break;
    case ControlKind::ListView:
        widget = new ListViewWidget(h, dialog);
        break;
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(dialog);
        // Must come before the connection to lineEdit(), which is null while the box is not
        // editable.
        combo->setEditable(c.style & ControlStyle::Editable);
        // activated reports only the artist's picks, even of the item already shown, and not the
        // index set by fillItems().
        QObject::connect(combo, &QComboBox::activated, combo, [h](int i) { ui::ArtistSelect(h, i); });
        if (combo->isEditable())
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                             [h](const QString& t) { ui::ArtistType(h, t.toStdString()); });
        widget = combo;
        break;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(dialog);
        QObject::connect(list, &QListWidget::itemClicked, list,
                         [h, list](QListWidgetItem* i) { ui::ArtistSelect(h, list->row(i)); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [h, list](QListWidgetItem* i) { ui::ArtistDoubleClick(h, list->row(i)); });
        widget = list;
        break;
    }
    case ControlKind::ColorSwatch: {
        auto* b = new QPushButton(dialog);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, b, [h, b] {
            ui::Window* w = ui::FromHandle(h);
            if (!w)
                return;
            // The picker runs its own event loop, during which the window may go, so after it only
            // the handle is used and not w. A cancelled picker returns an invalid colour and sends
            // nothing.
            QColor picked = QColorDialog::getColor(
                QColor(GetRValue(w->colour), GetGValue(w->colour), GetBValue(w->colour)), b);
            if (picked.isValid())
                ui::ArtistPickColour(h, RGB(static_cast<unsigned>(picked.red()),
                                            static_cast<unsigned>(picked.green()),
                                            static_cast<unsigned>(picked.blue())));
        });
        widget = b;
        break;
    }
    case ControlKind::PropertyList:
        widget = new PropertyListWidget(h, dialog);
        break;
    case ControlKind::Custom:
        widget = new QWidget(dialog);
        break;
    }
    // Text and check marks were set above; this fills in the rest. Each call acts only on the
    // kinds it fits: rows for lists and combo boxes, the colour for a swatch and the properties
    // for a property list.
    for (ui::Change what : {ui::Change::Rows, ui::Change::Colour, ui::Change::Properties})
        SyncControlWidget(c, widget, what);
    return widget;
}

// Copies one kind of change from the model into the widget. A text, check or row change that the
// widget has no place for is passed over.
void SyncControlWidget(const ui::Window& c, QWidget* widget, ui::Change what) {
    switch (what) {
    case ui::Change::Text:
        if (auto* label = dynamic_cast<QLabel*>(widget))
            label->setText(q(c.text));
        else if (auto* button = dynamic_cast<QAbstractButton*>(widget))
            button->setText(q(c.text));
        else if (auto* group = dynamic_cast<QGroupBox*>(widget))
            group->setTitle(q(c.text));
        else if (auto* line = dynamic_cast<QLineEdit*>(widget)) {
            // What the artist types goes to the model and may come straight back here. Writing an
            // equal text again would move the cursor to the end in the middle of typing, so only a
            // real difference is set.
            if (line->text() != q(c.text)) {
                QSignalBlocker block(line);
                line->setText(q(c.text));
            }
        } else if (auto* text = dynamic_cast<QPlainTextEdit*>(widget)) {
            // Compared in Qt's form, since the editor holds "\n" where the model holds "\r\n";
            // compared raw, texts of several lines would always differ. Setting the text also
            // resets the cursor and the undo steps.
            if (text->toPlainText() != plainText(c.text)) {
                QSignalBlocker block(text);
                text->setPlainText(plainText(c.text));
            }
        } else if (auto* combo = dynamic_cast<QComboBox*>(widget); combo && combo->isEditable()) {
            QSignalBlocker block(combo);
            combo->setEditText(q(c.text));
        }
        break;
    case ui::Change::Checked:
        if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
            QSignalBlocker block(button);
            button->setChecked(c.checked);
        }
        break;
    case ui::Change::Rows:
    case ui::Change::Columns:
    case ui::Change::Selection:
        // All three lead to a full rebuild, so even a change of selection fills the items again
        // from the model.
        fillItems(c, widget);
        break;
    case ui::Change::Colour:
        if (c.control == ControlKind::ColorSwatch)
            showColour(widget, c.colour);
        break;
    case ui::Change::Properties:
        if (auto* grid = dynamic_cast<PropertyListWidget*>(widget))
            fillProperties(c, grid);
        break;
    default:
        break;
    }
}

} // namespace workbench::qt
