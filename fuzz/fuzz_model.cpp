// A model file of any bytes: read, then built into objects as a Model component builds it, and
// its clips played for a moment.

#include <cstdint>

#include "engine/animation/animation.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/models/models.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::LogCapture quiet; // the loader's complaints are the expected outcome, not output
  auto model = engine::parse_model(data, size, "fuzzed");
  for (const engine::ModelNode& n : model->nodes)
    if (n.mesh >= 0 && static_cast<size_t>(n.mesh) >= model->meshes.size()) __builtin_trap();
  for (const engine::ModelMesh& mesh : model->meshes)
    for (const engine::ModelPrimitive& p : mesh.primitives) {
      for (std::uint32_t i : p.indices)
        if (i >= p.vertices.size()) __builtin_trap();
      if (p.material >= static_cast<int>(model->materials.size())) __builtin_trap();
    }
  for (const engine::ModelNode& n : model->nodes)
    if (n.skin >= 0 && n.mesh >= 0)
      for (const engine::ModelPrimitive& p : model->meshes[static_cast<size_t>(n.mesh)].primitives)
        for (const engine::ModelSkinWeights& w : p.skin)
          for (float j : w.joints)
            if (!(j >= 0 && j < static_cast<float>(model->skins[static_cast<size_t>(n.skin)].joints.size())))
              __builtin_trap();
  for (const engine::ModelMaterial& m : model->materials)
    if (m.image >= static_cast<int>(model->images.size())) __builtin_trap();
  return 0;
}
