/*
 * Moves the values of GPU-program parameters between the pass's chunks and the engine. Saving and
 * loading handle one value each and follow the same branches, so a change to one needs the same
 * change in the other. For the engine, makeParameterSet finds the program by name, asks it for a
 * new set and hands that to applyProgramParameters, which sends each value according to its kind.
 */
#include "enginematerial/programs/program_parameter_io.h"

#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMatrix4.h>
#include <OgreVector.h>

namespace gesso {

IOResult saveProgramParameterValue(ISave& isave, const ProgramParameter& p) {
    isave.BeginChunk(static_cast<USHORT>(p.kindId()));
    if (p.kind() == ProgramParameterKind::autoConstant) {
        isave.WriteInt(p.autoType());
        // Nothing in the chunk tells whether the extra datum is an int or a float; the loader
        // repeats this test on the type it has just read.
        if (autoConstantTakesFloat(p.autoType()))
            isave.WriteFloat(p.autoExtraFloat());
        else
            isave.WriteInt(p.autoExtraInt());
    } else {
        for (int i = 0; i < floatCount(p.kind()); ++i)
            isave.WriteFloat(p.values()[i]);
    }
    return isave.EndChunk();
}

// The kind of p must already be set from the chunk id, since it decides how much is read. Values
// go to locals first, so a failed read leaves p as it was.
IOResult loadProgramParameterValue(ILoad& iload, ProgramParameter& p) {
    if (p.kind() == ProgramParameterKind::autoConstant) {
        int type = 0, extraInt = 0;
        float extraFloat = 0.0f;
        if (iload.ReadInt(type) != IO_OK)
            return IO_ERROR;
        const IOResult r =
            autoConstantTakesFloat(type) ? iload.ReadFloat(extraFloat) : iload.ReadInt(extraInt);
        if (r != IO_OK)
            return IO_ERROR;
        p.setAuto(type, extraInt, extraFloat);
        return IO_OK;
    }
    // Room for the largest kind, matrix4x4, with its 16 floats.
    float v[16] = {};
    const int n = floatCount(p.kind());
    for (int i = 0; i < n; ++i)
        if (iload.ReadFloat(v[i]) != IO_OK)
            return IO_ERROR;
    p.setValues(v, n);
    return IO_OK;
}

void applyProgramParameters(const IPassPrograms::ParameterList& list,
                            const Ogre::GpuProgramParametersSharedPtr& set) {
    if (!set)
        return;
    for (const auto& p : list) {
        const std::string& name = p->name();
        // The program has no constant of that name: the entry is for another version of it.
        if (!set->_findNamedConstantDefinition(name))
            continue;
        const float* v = p->values().data();
        switch (p->kind()) {
        case ProgramParameterKind::autoConstant: {
            const auto type = static_cast<Ogre::GpuProgramParameters::AutoConstantType>(p->autoType());
            if (autoConstantTakesFloat(p->autoType()))
                set->setNamedAutoConstantReal(name, type, p->autoExtraFloat());
            else
                set->setNamedAutoConstant(name, type, static_cast<size_t>(p->autoExtraInt()));
            break;
        }
        case ProgramParameterKind::float1:
            set->setNamedConstant(name, v[0]);
            break;
        case ProgramParameterKind::float2:
            // The engine gets a four-vector: (0.5, 2) is sent as (0.5, 2, 0, 0).
            set->setNamedConstant(name, Ogre::Vector4(v[0], v[1], 0, 0));
            break;
        case ProgramParameterKind::float3:
            set->setNamedConstant(name, Ogre::Vector3(v[0], v[1], v[2]));
            break;
        case ProgramParameterKind::float4:
            set->setNamedConstant(name, Ogre::Vector4(v[0], v[1], v[2], v[3]));
            break;
        case ProgramParameterKind::matrix3x4:
            // The count is in groups of four floats: 3 groups make the 12 stored values, passed on
            // as they lie.
            set->setNamedConstant(name, v, 3);
            break;
        case ProgramParameterKind::matrix4x4:
            // The Matrix4 constructor takes its elements row by row, which is the stored order.
            set->setNamedConstant(name, Ogre::Matrix4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                                      v[9], v[10], v[11], v[12], v[13], v[14], v[15]));
            break;
        }
    }
}

Ogre::GpuProgramParametersSharedPtr makeParameterSet(const std::string& name,
                                                     const IPassPrograms::ParameterList& list) {
    Ogre::HighLevelGpuProgramManager* programs = Ogre::HighLevelGpuProgramManager::getSingletonPtr();
    if (!programs || name.empty())
        return {};
    try {
        Ogre::HighLevelGpuProgramPtr program = programs->getByName(name);
        if (!program)
            return {};
        Ogre::GpuProgramParametersSharedPtr set = program->createParameters();
        // An exception from here also ends in the catch below, so a half-filled set is never
        // returned.
        applyProgramParameters(list, set);
        return set;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace gesso
