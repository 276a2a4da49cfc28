-- Batch export: every model of a folder becomes an OGRE scene of its own, OUTPUT/NAME/NAME.osm
-- with its meshes and material script beside it.
--
--   workbench run samples/batch_export.lua --arg MODELS --arg OUTPUT
--
-- Settings for particular files go in `perFile`, by file name; every other model gets the
-- defaults below. Keys of `options` are the export options of `workbench export` without "--".
local models, output = arg[1], arg[2]
if not models or not output then
  error("usage: workbench run batch_export.lua --arg MODELS --arg OUTPUT", 0)
end

local defaults = { shadowType = 2, options = { ["export-materials"] = true } }
local perFile = {
  ["duck.dae"] = { shadowType = 1, options = { ["build-tangent-vectors"] = true } },
}

local kinds = { ".obj", ".dae", ".fbx", ".3ds", ".ase", ".x", ".smd", ".gltf", ".glb" }
local failed = {}
for _, model in ipairs(workbench.files(models, kinds)) do
  local file = model:match("[^/]+$")
  local stem = file:gsub("%.[^.]*$", "")
  local settings = perFile[file] or defaults
  -- A model that cannot be read or exported is reported, and the batch goes on.
  local ok, result = pcall(function()
    workbench.load(model)
    Tallow.loadSettings(true)                -- each model starts from the default scene settings
    Tallow.setShadowType(settings.shadowType) -- 1-based: 2 is the second shadow technique
    return workbench.export(output .. "/" .. stem .. "/" .. stem .. ".osm", settings.options)
  end)
  if ok then
    print(string.format("%s: %d objects, %d meshes, %d files", file, result.objects, result.meshes, result.files))
  else
    print(file .. ": FAILED: " .. result)
    failed[#failed + 1] = file
  end
end
if #failed > 0 then
  error(#failed .. " model(s) not exported: " .. table.concat(failed, ", "), 0)
end
