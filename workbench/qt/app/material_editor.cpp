/*
 * Lists the scene's materials and shows the parameters of the current one. Each list item carries
 * a raw pointer to its material, so fill rebuilds the list when the scene is replaced.
 * showParameters throws all rows away and makes them anew from the current item, whether the row,
 * the selection or the scene changed. The diffuse button does not touch the material itself: it
 * sends an edit to the workspace, and the change signal brings the new colour back into the rows.
 */
#include "workbench/qt/app/material_editor.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "host/plugin/paramblock.h"
#include "host/plugin/paramblock_desc.h"
#include "host/scene/texmap.h"
#include "workbench/qt/app/workspace.h"
#include "workbench/scene/standard_material.h"

namespace workbench::qt {

namespace {
// Qt keeps the roles below UserRole for itself; this one holds the material pointer.
constexpr int kMaterialRole = Qt::UserRole + 1;

// Null when there is no current item. The cast is valid only because fill stores the address of an
// Mtl, not of another base.
Mtl* materialOf(const QListWidgetItem* item) {
    return item ? static_cast<Mtl*>(item->data(kMaterialRole).value<void*>()) : nullptr;
}

// Gives "#rrggbb", which serves both as label text and in a style sheet: (1, 0.5, 0) becomes
// "#ff8000".
QString colourName(const Color& c) {
    return QColor::fromRgbF(c.r, c.g, c.b).name();
}

// A parameter's value as the rows show it; empty for kinds the rows leave out (tables).
QString valueText(IParamBlock2& block, const ParamDef& def) {
    // The switch picks the getter that suits the declared type; integers, indices, times and
    // switches all go through GetInt. An empty result means no row, so a string parameter holding
    // no text is left out as well.
    switch (def.type) {
    case TYPE_INT:
    case TYPE_INDEX:
    case TYPE_TIMEVALUE:
        return QString::number(block.GetInt(def.ID));
    case TYPE_BOOL:
        return block.GetInt(def.ID) ? "on" : "off";
    case TYPE_FLOAT:
        return QString::number(block.GetFloat(def.ID));
    case TYPE_COLOR:
        return colourName(block.GetColor(def.ID));
    case TYPE_POINT3: {
        const Point3 p = block.GetPoint3(def.ID);
        return QString("%1, %2, %3").arg(p.x).arg(p.y).arg(p.z);
    }
    case TYPE_STRING:
    case TYPE_FILENAME:
        return QString::fromStdString(block.GetStr(def.ID));
    case TYPE_MTL: {
        Mtl* m = block.GetMtl(def.ID);
        // An empty slot still gets a row, because this text is not empty.
        return m ? QString::fromStdString(m->GetName()) : QString("(none)");
    }
    case TYPE_TEXMAP: {
        Texmap* t = block.GetTexmap(def.ID);
        return t ? QString::fromStdString(t->GetName()) : QString("(none)");
    }
    default:
        return {};
    }
}
} // namespace

MaterialEditor::MaterialEditor(Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
    setWindowTitle("Material Editor");
    setObjectName("materialEditor");
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget;
    list_->setObjectName("materials");
    list_->setMinimumWidth(160);
    layout->addWidget(list_);
    auto* box = new QGroupBox("Parameters");
    parameters_ = new QFormLayout(box);
    layout->addWidget(box, 1);
    // Connected before fill runs, so that the row chosen there already reaches the form.
    connect(list_, &QListWidget::currentItemChanged, this, [this] { showParameters(); });
    connect(&workspace_, &Workspace::sceneReplaced, this, &MaterialEditor::fill);
    // Queued: the edit may come from a button of these very rows.
    connect(&workspace_, &Workspace::sceneChanged, this, &MaterialEditor::showParameters,
            Qt::QueuedConnection);
    connect(&workspace_, &Workspace::selectionChanged, this, &MaterialEditor::showSelected);
    resize(480, 300);
    fill();
}

void MaterialEditor::fill() {
    list_->clear();
    // The scene owns other kinds of object too; the cast keeps the materials, whether or not a
    // node uses them.
    for (ReferenceTarget* t : workspace_.scene().owned())
        if (auto* m = dynamic_cast<Mtl*>(t)) {
            auto* item = new QListWidgetItem(QString::fromStdString(m->GetName()), list_);
            // Stores m rather than t: the pointer comes back from void* as an Mtl*, and the
            // address of another base could differ.
            item->setData(kMaterialRole, QVariant::fromValue<void*>(m));
        }
    showSelected();
}

// Moves the list to the selected node's material. Without a selection, or with a material that is
// not listed, the current row stays.
void MaterialEditor::showSelected() {
    SceneNode* node = workspace_.selected();
    Mtl* mtl = node ? node->GetMtl() : nullptr;
    for (int i = 0; i < list_->count(); ++i)
        if (mtl && materialOf(list_->item(i)) == mtl)
            list_->setCurrentRow(i);
    // Needed even after setCurrentRow, which emits nothing when the row is already current.
    showParameters();
}

void MaterialEditor::showParameters() {
    // removeRow also deletes the row's widgets, including the diffuse button. That is why scene
    // changes reach this method through the queue and not from within the button's own click.
    while (parameters_->rowCount() > 0)
        parameters_->removeRow(0);
    Mtl* mtl = materialOf(list_->currentItem());
    if (!mtl)
        return;
    parameters_->addRow("Name", new QLabel(QString::fromStdString(mtl->GetName())));
    parameters_->addRow("Type", new QLabel(QString::fromStdString(mtl->GetClassName())));
    auto* standard = dynamic_cast<StandardMaterial*>(mtl);
    // The other material kinds end in this branch with read-only labels; only a StandardMaterial
    // reaches the colour rows below.
    if (!standard) {
        // A plug-in material (an engine material, its techniques and passes) shows its
        // parameter blocks, parameter by parameter.
        for (int b = 0; b < mtl->NumParamBlocks(); ++b)
            if (IParamBlock2* block = mtl->GetParamBlock(b))
                for (const ParamDef& def : block->GetDesc()->paramdefs)
                    if (const QString value = valueText(*block, def); !value.isEmpty())
                        parameters_->addRow(QString::fromStdString(def.int_name), new QLabel(value));
        return;
    }
    parameters_->addRow("Ambient", new QLabel(colourName(standard->ambient)));
    auto* diffuse = new QPushButton;
    diffuse->setObjectName("diffuse");
    diffuse->setFixedWidth(64);
    diffuse->setStyleSheet("background-color: " + colourName(standard->diffuse));
    // The colour is read at the click, so the dialog starts from the present value and not from
    // the one the row was built with.
    connect(diffuse, &QPushButton::clicked, this, [this, standard] {
        const Color c = standard->diffuse;
        const QColor chosen = QColorDialog::getColor(QColor::fromRgbF(c.r, c.g, c.b), this, "Diffuse Colour",
                                                     QColorDialog::DontUseNativeDialog);
        // A cancelled dialog returns an invalid colour and makes no edit. A valid one goes through
        // perform, so it can be undone.
        if (chosen.isValid())
            workspace_.perform(makeDiffuseEdit(
                *standard, Color(float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF()))));
    });
    parameters_->addRow("Diffuse", diffuse);
    parameters_->addRow("Specular", new QLabel(colourName(standard->specular)));
    parameters_->addRow("Opacity", new QLabel(QString::number(standard->opacity)));
}

} // namespace workbench::qt
