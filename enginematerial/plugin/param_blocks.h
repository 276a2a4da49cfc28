#pragma once
// The parameter-block descriptors of the four classes (block 0 of each), attached to their class
// descriptors on first use. Ids are those of common/gesso_params.h.

class ParamBlockDesc2;

namespace gesso {

ParamBlockDesc2& materialBlockDesc();
ParamBlockDesc2& techniqueBlockDesc();
ParamBlockDesc2& passBlockDesc();
ParamBlockDesc2& textureUnitBlockDesc();

// Makes all four, so that the host sees every block of a class before it makes an object.
void attachParamBlockDescs();

} // namespace gesso
