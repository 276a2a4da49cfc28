#include "exporter/materials/program_declarations.h"

#include <filesystem>
#include <regex>

#include <OgreConfigFile.h>
#include <OgreGpuProgramManager.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreScriptCompiler.h>

#include "host/scene/interface.h"

namespace {

namespace fs = std::filesystem;

// GLSL, HLSL and Cg uniform types by name.
Ogre::GpuConstantType constantType(const std::string& t) {
    static const std::pair<const char*, Ogre::GpuConstantType> types[] = {
        {"float", Ogre::GCT_FLOAT1},
        {"vec2", Ogre::GCT_FLOAT2},
        {"vec3", Ogre::GCT_FLOAT3},
        {"vec4", Ogre::GCT_FLOAT4},
        {"float2", Ogre::GCT_FLOAT2},
        {"float3", Ogre::GCT_FLOAT3},
        {"float4", Ogre::GCT_FLOAT4},
        {"mat2", Ogre::GCT_MATRIX_2X2},
        {"mat3", Ogre::GCT_MATRIX_3X3},
        {"mat4", Ogre::GCT_MATRIX_4X4},
        {"mat3x4", Ogre::GCT_MATRIX_3X4},
        {"mat4x3", Ogre::GCT_MATRIX_4X3},
        {"float3x3", Ogre::GCT_MATRIX_3X3},
        {"float3x4", Ogre::GCT_MATRIX_3X4},
        {"float4x4", Ogre::GCT_MATRIX_4X4},
        {"int", Ogre::GCT_INT1},
        {"ivec2", Ogre::GCT_INT2},
        {"ivec3", Ogre::GCT_INT3},
        {"ivec4", Ogre::GCT_INT4},
        {"bool", Ogre::GCT_INT1},
        {"sampler1D", Ogre::GCT_SAMPLER1D},
        {"sampler2D", Ogre::GCT_SAMPLER2D},
        {"sampler3D", Ogre::GCT_SAMPLER3D},
        {"samplerCube", Ogre::GCT_SAMPLERCUBE},
        {"sampler2DShadow", Ogre::GCT_SAMPLER2DSHADOW},
    };
    // The match is exact and case-sensitive. A type missing from the table comes back as unknown,
    // and the caller then drops the whole declaration.
    for (const auto& [name, type] : types)
        if (t == name)
            return type;
    return Ogre::GCT_UNKNOWN;
}

// A program of a shading language that this run cannot compile: it keeps its source and knows its
// constants from the source's uniform declarations.
class DeclaredProgram : public Ogre::HighLevelGpuProgram {
public:
    DeclaredProgram(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
                    const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                    const Ogre::String& language)
        : HighLevelGpuProgram(creator, name, handle, group, isManual, loader), language_(language) {}

    const Ogre::String& getLanguage() const override { return language_; }
    // Claims support although nothing is compiled; the load and unload steps below are empty
    // because there is no low-level program behind this one.
    bool isSupported() const override { return true; }

protected:
    void loadFromSource() override {}
    void createLowLevelImpl() override {}
    void unloadHighLevelImpl() override {}
    void buildConstantDefinitions() const override {
        // Passing true discards earlier definitions, so a second build starts its buffer sizes
        // from zero instead of adding to the old ones.
        createParameterMappingStructures(true);
        // "uniform [precision] type name[N];" with several names per line allowed.
        static const std::regex uniform(R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+([^;]+);)");
        // Takes one name with an optional array size; an initial value after "=" is matched but
        // not kept.
        static const std::regex declarator(R"(\s*(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*(?:=[^,]*)?)");
        for (std::sregex_iterator it(mSource.begin(), mSource.end(), uniform), end; it != end; ++it) {
            const Ogre::GpuConstantType type = constantType((*it)[1]);
            if (type == Ogre::GCT_UNKNOWN)
                continue;
            const std::string names = (*it)[2];
            // Splits the name list at commas. "uniform mediump vec4 lights[4], tint;" yields the
            // type vec4 and the pieces "lights[4]" and " tint", entered with array sizes 4 and 1.
            size_t start = 0;
            while (start <= names.size()) {
                const size_t comma = names.find(',', start);
                const std::string one =
                    names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                std::smatch m;
                if (std::regex_match(one, m, declarator))
                    addConstant(m[1], type, m[2].matched ? std::stoul(m[2]) : 1);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
    }

private:
    void addConstant(const std::string& name, Ogre::GpuConstantType type, size_t arraySize) const {
        Ogre::GpuConstantDefinition def;
        def.constType = type;
        // False means no padding to four-component registers: a mat3 takes 9 floats, not 12.
        def.elementSize = Ogre::GpuConstantDefinition::getElementSize(type, false);
        def.arraySize = arraySize;
        def.variability = Ogre::GPV_GLOBAL;
        // Constants are packed in source order, with separate running offsets for float and
        // non-float types. For the vec4 array lights[4] followed by tint, lights starts at 0 and
        // takes 16 floats, tint starts at 16, and the float buffer ends at 20.
        if (def.isFloat()) {
            def.physicalIndex = mConstantDefs->floatBufferSize;
            mConstantDefs->floatBufferSize += def.elementSize * arraySize;
        } else {
            def.physicalIndex = mConstantDefs->intBufferSize;
            mConstantDefs->intBufferSize += def.elementSize * arraySize;
        }
        // No compiler assigns registers here, so the buffer offset serves as the logical index as
        // well.
        def.logicalIndex = def.physicalIndex;
        // A name that is already present keeps its first definition.
        mConstantDefs->map.emplace(name, def);
    }

    Ogre::String language_;
};

// One factory class serves all the languages: each instance carries its language name and passes
// it to the programs it creates.
class DeclaredProgramFactory : public Ogre::HighLevelGpuProgramFactory {
public:
    explicit DeclaredProgramFactory(Ogre::String language) : language_(std::move(language)) {}
    const Ogre::String& getLanguage() const override { return language_; }
    Ogre::GpuProgram* create(Ogre::ResourceManager* creator, const Ogre::String& name,
                             Ogre::ResourceHandle handle, const Ogre::String& group, bool isManual,
                             Ogre::ManualResourceLoader* loader) override {
        return new DeclaredProgram(creator, name, handle, group, isManual, loader, language_);
    }

private:
    Ogre::String language_;
};

// Locations are added, searched and removed under this one group; the removal must name the same
// group as the registration.
const Ogre::String& group() {
    return Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
}

} // namespace

ExportPrograms::ExportPrograms(const std::string& resourcesCfg) {
    // A manager that already exists is used but not owned: its pointer here stays null, so the
    // resets in the destructor delete only what this object created.
    if (!Ogre::GpuProgramManager::getSingletonPtr())
        programs_ = std::make_unique<Ogre::GpuProgramManager>();
    if (!Ogre::HighLevelGpuProgramManager::getSingletonPtr())
        highLevelPrograms_ = std::make_unique<Ogre::HighLevelGpuProgramManager>();
    if (!Ogre::ScriptCompilerManager::getSingletonPtr())
        scriptCompiler_ = std::make_unique<Ogre::ScriptCompilerManager>();
    Ogre::HighLevelGpuProgramManager& manager = Ogre::HighLevelGpuProgramManager::getSingleton();
    for (const char* language : {"glsl", "hlsl", "cg"}) {
        // A language that already has a factory, for example from a loaded render system, keeps
        // it.
        if (manager.isLanguageSupported(language))
            continue;
        factories_.push_back(std::make_unique<DeclaredProgramFactory>(language));
        // The manager stores only the raw pointer. Holding each factory through its own unique_ptr
        // keeps that address fixed when the vector grows.
        manager.addFactory(factories_.back().get());
    }

    // Without a resources file the managers and factories above still stand; only the folders and
    // scripts are left out. The error code overload reports a bad path as "not a file" instead of
    // throwing.
    std::error_code ec;
    if (resourcesCfg.empty() || !fs::is_regular_file(resourcesCfg, ec))
        return;
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    try {
        Ogre::ConfigFile cfg;
        cfg.load(resourcesCfg);
        const fs::path base = fs::path(resourcesCfg).parent_path();
        for (const auto& [section, settings] : cfg.getSettingsBySection())
            for (const auto& [type, location] : settings) {
                if (type != "FileSystem")
                    continue;
                // Relative folders count from the folder of the resources file, not from the
                // working directory: "../media" in "/opt/app/resources.cfg" becomes "/opt/media".
                const fs::path folder =
                    fs::path(location).is_absolute() ? fs::path(location) : base / location;
                resources.addResourceLocation(folder.lexically_normal().string(), "FileSystem", group());
                // Noted only after the engine accepted the folder, so the destructor removes just
                // the locations that were really added.
                locations_.push_back(folder.lexically_normal().string());
            }
        // The search waits until all folders are registered, so a single pass covers them all.
        const Ogre::StringVectorPtr scripts = resources.findResourceNames(group(), "*.program");
        for (const Ogre::String& script : *scripts) {
            // Caught per script, so one that fails to parse is logged and the rest are still read.
            try {
                Ogre::DataStreamPtr stream = resources.openResource(script, group());
                Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, group());
            } catch (const Ogre::Exception& e) {
                Ogre::LogManager::getSingleton().logError("program declarations " + script + ": " +
                                                          e.getDescription());
            }
        }
    } catch (const Ogre::Exception& e) {
        Ogre::LogManager::getSingleton().logError("resource locations of " + resourcesCfg + ": " +
                                                  e.getDescription());
    }
}

// Programs go first, then the factories that made them, then the managers. The factory objects
// themselves are freed only after this body ends, when the manager no longer points to them.
ExportPrograms::~ExportPrograms() {
    Ogre::HighLevelGpuProgramManager* manager = Ogre::HighLevelGpuProgramManager::getSingletonPtr();
    if (manager)
        manager->removeAll();
    if (Ogre::GpuProgramManager* programs = Ogre::GpuProgramManager::getSingletonPtr())
        programs->removeAll();
    for (auto& factory : factories_)
        if (manager)
            manager->removeFactory(factory.get());
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    for (const std::string& location : locations_)
        resources.removeResourceLocation(location, group());
    // Reverse order of creation; resetting a null pointer does nothing, so managers owned
    // elsewhere stay alive.
    scriptCompiler_.reset();
    highLevelPrograms_.reset();
    programs_.reset();
}

// An empty result, given when the host reports no root folder, makes the ExportPrograms
// constructor skip the folders and scripts.
std::string hostResourcesCfg(Interface& ip) {
    const std::string root = ip.GetDir(APP_MAXROOT_DIR);
    return root.empty() ? std::string() : (fs::path(root) / "resources.cfg").string();
}
