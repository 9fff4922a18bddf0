/*
 * Turns theme data into scene nodes along two paths. Tiles and billboards are registered as
 * builder callbacks, so each call makes a fresh model, while the theme sets and their rooms are
 * built at once and left switched off. Both paths take materials by name from one library, so
 * equal names mean one shared material. RunSetRefs finishes each tile and billboard by letting its
 * components wire themselves to the completed subtree; the sets are left to whoever assembles the
 * scene.
 */
#include "app/AuthoredContent.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/scene/PrefabRegistry.h"
#include "gameplay/board/Billboard.h"
#include "gameplay/board/BoardDoll.h"
#include "gameplay/board/Platform.h"
#include "gameplay/themes/LevelTheme.h"

namespace tilefall {
namespace {

// The colour is only a first-time default: a material that already has _Color keeps it. Two
// callers passing one name with different colours therefore share the colour of whichever came
// first.
engine::Material* MaterialFor(const std::string& name, engine::Color color) {
  engine::Material* m = engine::MaterialLibrary::Instance().GetOrCreate(name);
  if (!m->HasProperty("_Color")) m->SetColor("_Color", color);
  return m;
}

engine::SceneNode* BuildTile(engine::Scene& s, engine::SceneNode* parent, const ThemeLook& look) {
  engine::SceneNode* root = s.CreateNode("Platform", parent);
  // Without a physics world this is -1, and the check below then leaves both nodes on the layer
  // they were created with.
  const int tiles = engine::PhysicsWorld::Current() ? engine::PhysicsWorld::Current()->LayerFromName("Tiles") : -1;
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetKinematic(true);
  body->SetMass(2);
  root->AddComponent<Platform>();
  engine::SceneNode* col = s.CreateNode("Collider", root);
  col->AddComponent<engine::BoxCollider>()->SetSize(look.TileSize);
  if (tiles >= 0) {
    root->SetLayer(tiles);
    col->SetLayer(tiles);
  }
  engine::SceneNode* mesh = s.CreateNode("Mesh", root);
  auto* mr = mesh->AddComponent<engine::MeshRenderer>();
  mr->Mesh = look.TileMesh;
  mr->SharedMaterial = MaterialFor("Tile_" + std::string(engine::EnumName(look.Theme)), look.TileColor);
  // Only the mesh node is scaled. Scaling the root would also stretch the collider, which already
  // has its full size, and the picture.
  mesh->SetLocalScale(look.TileSize);
  engine::SceneNode* image = s.CreateNode("Platform Image", root);
  // Half the tile's height plus a small gap: a height of 0.3 gives 0.16, just clear of the top
  // face at 0.15, so the two surfaces do not flicker against each other.
  image->SetLocalPosition({0, look.TileSize.y / 2 + 0.01f, 0});
  image->AddComponent<engine::SpriteRenderer>()->Size = {look.TileSize.x * 0.8f, look.TileSize.z * 0.8f};
  // Has to come last, since the components may look for child nodes that exist only now.
  RunSetRefs(root);
  return root;
}

engine::SceneNode* BuildBillboard(engine::Scene& s, engine::SceneNode* parent, const ThemeLook& look) {
  engine::SceneNode* root = s.CreateNode("Billboard", parent);
  root->AddComponent<Billboard>();
  engine::SceneNode* board = s.CreateNode("Board", root);
  board->SetLocalPosition({0, 3, 0});
  board->SetLocalScale({4, 2.6f, 0.3f});
  auto* mr = board->AddComponent<engine::MeshRenderer>();
  mr->Mesh = look.BillboardMesh;
  mr->SharedMaterial = MaterialFor("Billboard_" + std::string(engine::EnumName(look.Theme)), look.BillboardColor);
  engine::SceneNode* image = s.CreateNode("Board Image", root);
  // The board is 0.3 deep, so a unit mesh has its face at z = -0.15; the picture sits 0.05 in
  // front of it.
  image->SetLocalPosition({0, 3, -0.2f});
  image->SetLocalRotation(engine::Quat::Euler(0, 180, 0));  // faces the grid
  image->AddComponent<engine::SpriteRenderer>()->Size = {2.2f, 2.2f};
  engine::SceneNode* doll = s.CreateNode("Doll", root);
  doll->SetLocalPosition({2.8f, 0, 0});
  doll->AddComponent<BoardDoll>();
  engine::SceneNode* head = s.CreateNode("Head", doll);
  head->SetLocalPosition({0, 2.2f, 0});
  head->SetRotation(engine::Quat::Euler(0, 180, 0));
  head->AddComponent<engine::MeshRenderer>()->Mesh = "Sphere";
  RunSetRefs(root);
  return root;
}

template <class TSet, class TRoom>
LevelTheme* BuildSet(engine::Scene& s, engine::SceneNode* parent, const ThemeLook& look) {
  engine::SceneNode* node = s.CreateNode(std::string(engine::EnumName(look.Theme)) + " Set", parent);
  TSet* set = node->AddComponent<TSet>();
  for (const RoomLook& r : look.Rooms) {
    engine::SceneNode* roomNode = s.CreateNode(r.Name, node);
    TRoom* room = roomNode->AddComponent<TRoom>();
    // Decided at compile time, so the other room classes need no m_WaterColor member.
    if constexpr (std::is_same_v<TRoom, DefaultRoom>) room->m_WaterColor = r.WaterColor;
    for (const std::string& prop : r.Props) s.CreateNode(prop, roomNode)->AddComponent<engine::MeshRenderer>()->Mesh = prop;
    roomNode->SetActive(false);
  }
  if constexpr (std::is_same_v<TSet, DefaultLevelTheme>) set->m_WaterMaterial = MaterialFor(look.WaterMaterial, {0.2f, 0.5f, 0.8f, 1});
  return set;
}

}  // namespace

// Visits a node before its children, so a SetRefs must not count on its children's having run. The
// node must not be null.
void RunSetRefs(engine::SceneNode* n) {
  for (int i = 0; i < n->ComponentCount(); ++i) n->ComponentAt(i)->SetRefs();
  for (int i = 0; i < n->ChildCount(); ++i) RunSetRefs(n->GetChild(i));
}

std::string TilePrefabName(eLevelTheme theme) { return "Tile_" + std::string(engine::EnumName(theme)); }
std::string BillboardPrefabName(eLevelTheme theme) { return "Billboard_" + std::string(engine::EnumName(theme)); }

void RegisterThemePrefabs(const LevelThemesLook& looks) {
  for (const ThemeLook& look : looks.Themes) {
    // The callbacks outlive this loop, so each captures its own copy of the look; a reference
    // would dangle once the caller's data is gone.
    engine::PrefabRegistry::Register(
        {TilePrefabName(look.Theme), [look](engine::Scene& s, engine::SceneNode* p) { return BuildTile(s, p, look); }});
    engine::PrefabRegistry::Register({BillboardPrefabName(look.Theme), [look](engine::Scene& s, engine::SceneNode* p) {
                                        return BuildBillboard(s, p, look);
                                      }});
  }
}

void BuildThemeSets(engine::Scene& scene, engine::SceneNode* parent, const LevelThemesLook& looks) {
  for (const ThemeLook& look : looks.Themes) {
    LevelTheme* set = nullptr;
    // Any class name not matched here, a misspelt one included, ends in the default set, so the
    // pointer is assigned on every path.
    if (look.SetClass == "Coral") set = BuildSet<CoralLevelTheme, CoralRoom>(scene, parent, look);
    else if (look.SetClass == "Slate") set = BuildSet<SlateLevelTheme, SlateRoom>(scene, parent, look);
    else if (look.SetClass == "Ivory") set = BuildSet<IvoryLevelTheme, IvoryRoom>(scene, parent, look);
    else if (look.SetClass == "School") set = BuildSet<SchoolLevelTheme, SchoolRoom>(scene, parent, look);
    else set = BuildSet<DefaultLevelTheme, DefaultRoom>(scene, parent, look);
    set->m_Theme = look.Theme;
    // Themes that name the same sky material share it and its first colour, while m_SkyColor below
    // stays separate for each theme.
    set->m_SkyMaterial = MaterialFor(look.SkyMaterial.empty() ? "Sky_" + std::string(engine::EnumName(look.Theme)) : look.SkyMaterial,
                                     look.SkyColor);
    set->m_SkyColor = look.SkyColor;
    set->m_IsUseFog = look.IsUseFog;
    set->m_FogColor = look.FogColor;
    set->m_StartDistance = look.StartDistance;
    set->m_EndDistance = look.EndDistance;
    set->m_ShadowDistance = look.ShadowDistance;
    set->Node()->SetActive(false);
  }
}

}  // namespace tilefall
