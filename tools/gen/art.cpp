// The six image lists, built from the sources in assets/art.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/picture_list.h"
#include "gen/art_parts.h"
#include "gen/generators.h"

namespace gen {

namespace {

void Save(const std::vector<art::ArtItem>& items, const std::string& listName,
          const std::filesystem::path& file) {
  vt::PictureList list(listName);
  for (const art::ArtItem& it : items) {
    list.Items().push_back(art::MakeItem(it.sheet, it.patternW, it.patternH, it.what));
  }
  list.SaveToFile(file.string());
}

}  // namespace

namespace art {

SourceFile LoadSource(const std::string& art, const std::string& rel) {
  return SourceFile::Load((std::filesystem::path(art) / rel).string());
}

}  // namespace art

void GenerateArt(const std::string& assets, const std::string& out) {
  const std::string artDir = (std::filesystem::path(assets) / "art").string();
  art::BuiltLists lists;
  lists.images = art::BuildImageList(artDir);
  lists.worlds = art::BuildWorldList(artDir);
  lists.players = art::BuildPlayerList(artDir);
  lists.enemies = art::BuildEnemyList(artDir);
  lists.prizes = art::BuildPrizeList(artDir);
  lists.finish = art::BuildFinishList(artDir);

  const std::filesystem::path dir(out);
  Save(lists.images, "ImageList", dir / "imagelist.dxg");
  Save(lists.worlds, "WorldList", dir / "worlds.dxg");
  Save(lists.players, "PlayerImageList", dir / "players.dxg");
  Save(lists.enemies, "EnemyList", dir / "enemy.dxg");
  Save(lists.prizes, "Priziklist", dir / "priziks.dxg");
  Save(lists.finish, "FinishList", dir / "finish.dxg");

  // Contact sheets for the artist, never into the data directory.
  if (const char* preview = std::getenv("VERTUSHAN_ART_PREVIEW"); preview && *preview) {
    std::filesystem::create_directories(preview);
    art::WritePreviews(lists, preview);
  }
}

}  // namespace gen
