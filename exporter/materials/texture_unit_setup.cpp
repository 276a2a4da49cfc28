/*
 * Turns each entry into one unit of the pass, applying texture, transform, addressing, blending,
 * filtering and animation in turn. Values that would change nothing, such as a zero scroll or a
 * scale of 1, are not passed on, so the engine's defaults stay. Nearly everything touches only the
 * new unit; the alpha test is the exception, as it changes the pass.
 */
#include "exporter/materials/texture_unit_setup.h"

#include <OgrePass.h>
#include <OgreTextureUnitState.h>

#include "exporter/state/export_log.h"

namespace {

// One mode serves both axes, and wrapping is tested first: U wrapped with V mirrored gives wrap on
// both. Clamp remains when no tiling bit is set.
Ogre::TextureAddressingMode addressingMode(unsigned flags) {
    using namespace TextureUnitFlag;
    if (flags & (wrapU | wrapV))
        return Ogre::TAM_WRAP;
    if (flags & (mirrorU | mirrorV))
        return Ogre::TAM_MIRROR;
    return Ogre::TAM_CLAMP;
}

// A tiling of 0 has no reciprocal; its axis keeps the engine's scale 1 rather than writing an
// infinite scale into the script.
float engineScale(float hostTiling) {
    return hostTiling == 0.0f ? 1.0f : 1.0f / hostTiling;
}

void setUpTextureUnit(Ogre::Pass& pass, const TextureUnitEntry& entry, ExportLog* log) {
    // A bitmap without a file keeps its unit, without a texture: this engine version refuses an
    // empty texture name (an assertion in setTextureName, which the unit's constructor calls
    // with the name it is given).
    Ogre::TextureUnitState* unit = pass.createTextureUnitState();
    unit->setTextureCoordSet(static_cast<unsigned short>(entry.coordinateSet));
    if (!entry.textureName.empty())
        unit->setTextureName(entry.textureName, entry.textureType);
    if (log)
        log->logMessage("New texture unit " + entry.textureName + "\r\n");

    if (entry.scrollU != 0.0f || entry.scrollV != 0.0f)
        unit->setTextureScroll(entry.scrollU, entry.scrollV);
    if (entry.rotate != 0.0f)
        unit->setTextureRotate(Ogre::Radian(-entry.rotate));
    // A host tiling of 4 becomes a scale of 0.25; a tiling of 2 by 0 becomes 0.5 by 1.
    if (entry.scaleU != 1.0f || entry.scaleV != 1.0f)
        unit->setTextureScale(engineScale(entry.scaleU), engineScale(entry.scaleV));
    unit->setTextureAddressingMode(addressingMode(entry.flags));

    // The entry's own operation goes first because the layer flags below override it; set last, it
    // would undo them.
    unit->setColourOperation(entry.colourOperation);
    if (entry.flags & TextureUnitFlag::additiveLayer)
        unit->setColourOperation(Ogre::LBO_ADD);
    // Doubling the product makes mid-grey neutral: a light map value of 0.5 leaves the colour as
    // it was, and brighter values lighten it.
    if (entry.flags & TextureUnitFlag::lightMapLayer)
        unit->setColourOperationEx(Ogre::LBX_MODULATE_X2, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT,
                                   Ogre::ColourValue::White, Ogre::ColourValue::White, 0);
    // Alpha rejection belongs to the pass, so one unit with this flag applies it to the whole
    // pass. A pixel with alpha 129 is kept, one with 128 is dropped.
    if (entry.flags & TextureUnitFlag::alphaTest) {
        pass.setAlphaRejectFunction(Ogre::CMPF_GREATER);
        pass.setAlphaRejectValue(128);
    }
    // A negative value means no environment map; 0 is already a valid kind.
    if (entry.environmentMap >= 0)
        unit->setEnvironmentMap(true, static_cast<Ogre::TextureUnitState::EnvMapType>(entry.environmentMap));

    unit->setTextureFiltering(entry.filtering);
    unit->setTextureAnisotropy(entry.maxAnisotropy);
    if (entry.scrollAnimationU != 0.0f || entry.scrollAnimationV != 0.0f)
        unit->setScrollAnimation(entry.scrollAnimationU, entry.scrollAnimationV);
    if (entry.rotateAnimation != 0.0f)
        unit->setRotateAnimation(entry.rotateAnimation);
    if (entry.waveFrequency != 0.0f && entry.waveAmplitude != 0.0f)
        unit->setTransformAnimation(entry.transformType, entry.waveType, entry.waveBase, entry.waveFrequency,
                                    entry.wavePhase, entry.waveAmplitude);
}

} // namespace

void setUpTextureUnits(Ogre::Pass& pass, const std::vector<TextureUnitEntry>& units, ExportLog* log) {
    for (const TextureUnitEntry& entry : units)
        setUpTextureUnit(pass, entry, log);
}
