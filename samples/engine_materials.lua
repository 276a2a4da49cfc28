-- Engine materials in bulk: every material of the scene becomes an engine material (Gesso) read
-- back from what the exporter makes of it, and the scene is exported with them.
--
--   workbench run samples/engine_materials.lua MODEL --arg OUTPUT.osm
--
-- A multi/sub-object material keeps its place on the node and has every sub-material wrapped
-- (Gesso.evaluateMulti); any other material is wrapped in a new engine material named "ogre_"
-- + its name (Gesso.evaluateStd), which replaces it on every node that used it. The host keeps
-- showing the old material through the engine material's viewport/render slot.
local output = arg[1]
if not output then
  error("usage: workbench run engine_materials.lua MODEL --arg OUTPUT.osm", 0)
end

local engineFor = {}
local converted = 0
for _, node in ipairs(workbench.nodes()) do
  local m = node:material()
  if m and engineFor[m] == nil then
    if #m:subMaterials() > 0 then
      Gesso.evaluateMulti(m)
      engineFor[m] = m
    else
      local engine = workbench.createPluginMaterial("ogreMaterial", "ogre_" .. m:name())
      engine:setSubMaterial(1, m)
      Gesso.evaluateStd(engine)
      engineFor[m] = engine
    end
    converted = converted + 1
  end
  if m then
    node:setMaterial(engineFor[m])
  end
end
print(converted .. " material(s) converted")
local result = workbench.export(output, { ["export-materials"] = true })
print(string.format("%d objects, %d materials", result.objects, result.materials))
