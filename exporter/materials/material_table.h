#pragma once
// The materials of one exported object: host materials become MaterialEntry records by slot
// (the sub-material index of a multi/sub-object material, else 0), and each entry compiles into
// an engine material that is queued for the material script (file export), handed to the live
// viewport (live material mode) or only built (engine-material mode).

#include <map>
#include <string>
#include <vector>

#include "exporter/materials/material_records.h"
#include "exporter/materials/standard_material_conversion.h"
#include "host/types.h"

class Mtl;
class Texmap;
class ExportLog;
class IOgreViewPort;
struct EngineContext;
struct ExportRun;
struct MaterialQueue;
class TextureShipment;

class MaterialTable {
public:
    // The engine objects and live switches come from run.engine, the converter flags and the
    // queue of a file export from run.materials; both must outlive the table. `log` may be null
    // (nothing is logged). Materials compiled in live material mode are handed to `viewport`
    // (null: to nobody); the two-argument form hands them to the viewport that drives the
    // current compile, if any.
    MaterialTable(const ExportRun& run, ExportLog* log);
    MaterialTable(const ExportRun& run, ExportLog* log, IOgreViewPort* viewport);

    // Registers the entries of `hostMaterial` under the caller's engine name `name` (a
    // multi-material names its entries "parent/sub" instead). Every entry made keeps
    // `unlitSwitch`. Returns true when the material, after the baked-shell substitution, is a
    // multi/sub-object material. A null material registers a default entry.
    bool addMaterial(Mtl* hostMaterial, const std::string& name, DWORD unlitSwitch);
    // Registers an entry with the defaults at slot 0, for objects without a material.
    void addDefaultMaterial(const std::string& name, DWORD unlitSwitch);

    // The number of entries; slots of empty sub-material places have none, so slots may have
    // gaps and the count can be below the highest slot.
    int entryCount() const { return static_cast<int>(entries_.size()); }
    // How many material IDs the material spans before they wrap: the sub-material places of a
    // multi-material, empty places included (as the host counts them when it draws), else the
    // entry count.
    int idCount() const { return multiPlaces_ >= 0 ? multiPlaces_ : entryCount(); }
    // The lowest slot that has an entry; entryCount() must be above 0.
    int firstSlot() const { return entries_.begin()->first; }
    // The entry of `slot`, or null. The pointer stays valid while the table lives.
    const MaterialEntry* findEntry(int slot) const;
    // The material most recently given to addMaterial; may be null.
    Mtl* currentMaterial() const { return currentMaterial_; }

    // Builds (or, with rebuildExistingMaterials, rebuilds) the engine material of `slot` and
    // sends it to its destination (material_compile.h). A slot without an entry first gets an
    // empty one; an entry without a name has no engine material. Engine exceptions reach the
    // caller.
    void compileMaterial(int slot);

    // standard_material_conversion.h and engine_material_conversion.h, in the table's material
    // mode and with its log; in a file export the textures the entry names are placed beside the
    // export and the entry names them as placed.
    void convertStandardMaterial(Mtl* hostMaterial, MaterialEntry& target);
    void convertEngineMaterial(Mtl* hostMaterial, MaterialEntry& target);
    void addTextureLayer(std::vector<TextureUnitEntry>& textureUnits, Texmap* texture, int coordinateSet,
                         LayerKind layerKind);

private:
    void addMultiMaterial(Mtl* multi, DWORD unlitSwitch);
    void shipTextures(MaterialEntry& target);
    MaterialEntry& startEntry(int slot, Mtl* hostMaterial, const std::string& name, DWORD unlitSwitch);
    void logLine(const std::string& text);

    EngineContext& engine_;
    MaterialQueue& queue_;
    TextureShipment* textures_;
    ExportLog* log_;
    IOgreViewPort* viewport_;
    std::map<int, MaterialEntry> entries_;
    int multiPlaces_ = -1; // sub-material places of the multi-material added, -1 for none
    Mtl* currentMaterial_ = nullptr;
};
