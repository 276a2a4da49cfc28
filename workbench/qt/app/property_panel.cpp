/*
 * Shows the selected node's name, parent, transform, user properties and material, and turns
 * changes to them into edits. Workspace signals call show, which rewrites the fields from the
 * node; the field handlers compare with the node and pass edits to the workspace, so the panel
 * never writes to the scene directly. The flag showing_ separates the two directions: while show
 * fills the fields, the handlers that fields fire on their own do nothing.
 */
#include "workbench/qt/app/property_panel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "workbench/qt/app/workspace.h"
#include "workbench/scene/standard_material.h"

namespace workbench::qt {

namespace {
// Multiply to turn radians into degrees, divide for the way back: 1.5708 rad is about 90 degrees.
constexpr float kDegrees = 180.0f / 3.14159265358979f;
// The order is that of transform_: index row * 3 + column, so 4 is rotationY. commitTransform
// reads the boxes by the same indices.
const char* const kTransformNames[] = {"positionX", "positionY", "positionZ", "rotationX", "rotationY",
                                       "rotationZ", "scaleX",    "scaleY",    "scaleZ"};

QString swatchStyle(const Color& c) {
    return QString("background-color: %1").arg(QColor::fromRgbF(c.r, c.g, c.b).name());
}
} // namespace

PropertyPanel::PropertyPanel(Workspace& workspace, QWidget* parent) : QWidget(parent), workspace_(workspace) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit;
    name_->setObjectName("name");
    parent_ = new QComboBox;
    parent_->setObjectName("parent");
    form->addRow("Name", name_);
    form->addRow("Parent", parent_);
    layout->addLayout(form);

    auto* box = new QGroupBox("Transform");
    auto* grid = new QGridLayout(box);
    const char* rows[] = {"Position", "Rotation", "Scale"};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(rows[r]), r, 0);
        for (int c = 0; c < 3; ++c) {
            auto* spin = new QDoubleSpinBox;
            spin->setObjectName(kTransformNames[r * 3 + c]);
            spin->setRange(-1e7, 1e7);
            spin->setDecimals(3);
            spin->setKeyboardTracking(false);
            spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
            transform_[static_cast<size_t>(r * 3 + c)] = spin;
            grid->addWidget(spin, r, c + 1);
            // Any one box commits all nine values. The signal also comes when a box merely loses
            // focus, so commitTransform has to find out whether anything changed.
            connect(spin, &QDoubleSpinBox::editingFinished, this, [this] { commitTransform(); });
        }
    }
    layout->addWidget(box);

    layout->addWidget(new QLabel("User properties"));
    userProperties_ = new QPlainTextEdit;
    userProperties_->setObjectName("userProperties");
    userProperties_->setMaximumHeight(90);
    layout->addWidget(userProperties_);
    applyUserProperties_ = new QPushButton("Apply");
    applyUserProperties_->setObjectName("applyUserProperties");
    layout->addWidget(applyUserProperties_, 0, Qt::AlignRight);

    auto* materialRow = new QHBoxLayout;
    material_ = new QLabel;
    material_->setObjectName("material");
    colour_ = new QPushButton;
    colour_->setObjectName("materialColour");
    colour_->setFixedWidth(48);
    colour_->setToolTip("Diffuse colour");
    materialRow->addWidget(new QLabel("Material"));
    materialRow->addWidget(material_, 1);
    materialRow->addWidget(colour_);
    layout->addLayout(materialRow);
    layout->addStretch(1);

    // Leaving the field unchanged also fires this, hence the comparison with the current name; an
    // empty name makes no edit.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        SceneNode* node = workspace_.selected();
        const std::string name = name_->text().toStdString();
        if (!showing_ && node && !name.empty() && name != node->GetName())
            workspace_.perform(makeRenameEdit(*node, name));
    });
    // activated comes only from the user's choice, not from the index that show sets.
    connect(parent_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        SceneNode* node = workspace_.selected();
        if (showing_ || !node)
            return;
        auto* to = static_cast<SceneNode*>(parent_->itemData(index).value<void*>());
        // The root is turned into null to match the data of "(none)"; otherwise choosing "(none)"
        // for an unlinked node would count as a change.
        const SceneNode* now = node->parent() == workspace_.scene().root() ? nullptr : node->parent();
        if (to != now && !workspace_.perform(makeLinkEdit(*node, to)))
            show(); // a cycle: the combo goes back to the parent the node keeps
    });
    // The text is committed only by this button; typing alone changes nothing in the scene.
    connect(applyUserProperties_, &QPushButton::clicked, this, [this] {
        if (SceneNode* node = workspace_.selected())
            workspace_.perform(makeUserPropertiesEdit(*node, userProperties_->toPlainText().toStdString()));
    });
    connect(colour_, &QPushButton::clicked, this, &PropertyPanel::chooseColour);

    connect(&workspace_, &Workspace::sceneReplaced, this, &PropertyPanel::show);
    connect(&workspace_, &Workspace::sceneChanged, this, &PropertyPanel::show);
    connect(&workspace_, &Workspace::selectionChanged, this, &PropertyPanel::show);
    // The transform is evaluated at the current time, so moving the time changes the values even
    // when the scene stays the same.
    connect(&workspace_, &Workspace::timeChanged, this, &PropertyPanel::show);
    show();
}

// Refills all fields from the selected node. It hides QWidget::show, so calling it through a
// PropertyPanel does not make the panel visible.
void PropertyPanel::show() {
    // Writing to or disabling a field can make it emit signals, which must not become edits. Each
    // way out of this method has to clear the flag, or the panel would ignore its user from then
    // on.
    showing_ = true;
    SceneNode* node = workspace_.selected();
    for (QWidget* w :
         std::initializer_list<QWidget*>{name_, parent_, userProperties_, applyUserProperties_, colour_})
        w->setEnabled(node != nullptr);
    for (QDoubleSpinBox* spin : transform_)
        spin->setEnabled(node != nullptr);
    parent_->clear();
    if (!node) {
        name_->clear();
        userProperties_->clear();
        material_->clear();
        for (QDoubleSpinBox* spin : transform_)
            spin->setValue(0);
        showing_ = false;
        return;
    }
    name_->setText(QString::fromStdString(node->GetName()));
    parent_->addItem("(none)", QVariant::fromValue<void*>(nullptr));
    // The node itself is left out, but its descendants are listed; choosing one would form a
    // cycle, and the edit is refused.
    for (SceneNode* n : workspace_.scene().nodes())
        if (n != node)
            parent_->addItem(QString::fromStdString(n->GetName()), QVariant::fromValue<void*>(n));
    const SceneNode* parentNode = node->parent() == workspace_.scene().root() ? nullptr : node->parent();
    // findData gives -1 for a parent that is not in the list; max turns that into row 0, "(none)".
    parent_->setCurrentIndex(
        std::max(0, parent_->findData(QVariant::fromValue<void*>(const_cast<SceneNode*>(parentNode)))));

    const LocalTransform t = localTransformAt(*node, workspace_.time());
    const Point3 euler = QuatToEuler(t.rotation) * kDegrees;
    const Point3 values[] = {t.position, euler, t.scale};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            transform_[static_cast<size_t>(r * 3 + c)]->setValue(values[r][c]);
    // Text being typed is kept when a signal arrives in the middle, such as a change of time.
    if (!userProperties_->hasFocus())
        userProperties_->setPlainText(QString::fromStdString(node->userProperties().buffer()));

    Mtl* mtl = node->GetMtl();
    material_->setText(mtl ? QString::fromStdString(mtl->GetName()) : QString("(none)"));
    auto* standard = dynamic_cast<StandardMaterial*>(mtl);
    // Must follow the general enabling above, which went by the node alone: only a standard
    // material has a diffuse colour to edit.
    colour_->setEnabled(standard != nullptr);
    colour_->setStyleSheet(standard ? swatchStyle(standard->diffuse) : QString());
    showing_ = false;
}

// Compares the nine boxes with the node's transform at the current time and performs one edit if
// they differ.
void PropertyPanel::commitTransform() {
    SceneNode* node = workspace_.selected();
    if (showing_ || !node)
        return;
    const LocalTransform now = localTransformAt(*node, workspace_.time());
    const Point3 euler = QuatToEuler(now.rotation) * kDegrees;
    auto value = [&](int i) { return static_cast<float>(transform_[static_cast<size_t>(i)]->value()); };
    // Starts from the stored transform so that a rotation nobody typed over stays exact.
    LocalTransform to = now;
    to.position = Point3(value(0), value(1), value(2));
    const Point3 typedEuler(value(3), value(4), value(5));
    // The rotation is rebuilt only when its fields changed: euler angles read back from a
    // rotation are one of several equal answers, and a rebuild would blur the stored one.
    auto differs = [](const Point3& a, const Point3& b) { return (a - b).Length() > 1e-3f; };
    if (differs(typedEuler, euler))
        to.rotation = EulerToQuat(typedEuler / kDegrees);
    to.scale = Point3(value(6), value(7), value(8));
    // The rotation can be compared exactly: it is either the untouched copy or one just rebuilt
    // from typed angles.
    if (differs(to.position, now.position) || differs(to.scale, now.scale) || !(to.rotation == now.rotation))
        workspace_.perform(makeTransformEdit(*node, workspace_.time(), to));
}

void PropertyPanel::chooseColour() {
    SceneNode* node = workspace_.selected();
    // Checked again at the click; a node without material gives null here, as does a material of
    // another kind.
    auto* standard = node ? dynamic_cast<StandardMaterial*>(node->GetMtl()) : nullptr;
    if (!standard)
        return;
    const Color c = standard->diffuse;
    const QColor chosen = QColorDialog::getColor(QColor::fromRgbF(c.r, c.g, c.b), this, "Diffuse Colour",
                                                 QColorDialog::DontUseNativeDialog);
    // Cancelling the dialog gives an invalid colour and leaves the material alone.
    if (chosen.isValid())
        workspace_.perform(makeDiffuseEdit(
            *standard, Color(float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF()))));
}

} // namespace workbench::qt
