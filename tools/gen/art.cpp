// The six image lists, built from the sources in assets/art.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/picture_list.h"
#include "gen/art_contrast.h"
#include "gen/art_parts.h"
#include "gen/generators.h"

namespace gen {

namespace {

std::vector<vt::PictureItem> Items(const std::vector<art::ArtItem>& items) {
  std::vector<vt::PictureItem> out;
  for (const art::ArtItem& it : items) {
    out.push_back(art::MakeItem(it.sheet, it.patternW, it.patternH, it.what));
  }
  return out;
}

void Save(const std::vector<art::ArtItem>& items, const std::string& listName,
          const std::filesystem::path& file) {
  vt::PictureList list(listName);
  list.Items() = Items(items);
  if (const vt::Outcome<> saved = list.SaveToFile(file.string()); !saved) {
    throw std::runtime_error(saved.Failure().reason);  // the generator stops (main.cpp)
  }
}

art::BuiltLists BuildAll(const std::string& assets) {
  const std::string artDir = (std::filesystem::path(assets) / "art").string();
  art::BuiltLists lists;
  lists.images = art::BuildImageList(artDir);
  lists.worlds = art::BuildWorldList(artDir);
  lists.players = art::BuildPlayerList(artDir);
  lists.enemies = art::BuildEnemyList(artDir);
  lists.prizes = art::BuildPrizeList(artDir);
  lists.finish = art::BuildFinishList(artDir);
  lists.battle = art::BuildBattleList(artDir);
  return lists;
}

// The worlds' names, from their items' descriptions: "WorldList 1 (prison)".
std::vector<std::string> WorldNames(const std::vector<art::ArtItem>& worlds) {
  std::vector<std::string> names;
  for (const art::ArtItem& w : worlds) {
    const size_t open = w.what.find('('), close = w.what.rfind(')');
    names.push_back(open != std::string::npos && close > open
                        ? w.what.substr(open + 1, close - open - 1)
                        : w.what);
  }
  return names;
}

art::ContrastReport Contrast(const art::BuiltLists& lists) {
  return art::MeasureContrast(Items(lists.worlds), WorldNames(lists.worlds), Items(lists.players));
}

}  // namespace

namespace art {

SourceFile LoadSource(const std::string& art, const std::string& rel) {
  return SourceFile::Load((std::filesystem::path(art) / rel).string());
}

}  // namespace art

std::string ArtContrastTable(const std::string& assets) {
  return Contrast(BuildAll(assets)).table;
}

void GenerateArt(const std::string& assets, const std::string& out) {
  const art::BuiltLists lists = BuildAll(assets);
  // Contact sheets for the artist, never into the data directory; made before the checks
  // below, so the artist sees what fails them.
  if (const char* preview = std::getenv("VERTUSHAN_ART_PREVIEW"); preview && *preview) {
    std::filesystem::create_directories(preview);
    art::WritePreviews(lists, preview);
  }
  // A hero lost on a floor, or a brick that looks like the wall, is a fault of the art.
  const art::ContrastReport contrast = Contrast(lists);
  if (!contrast.failures.empty()) {
    std::string message = "too little contrast (at least 3:1 wanted, see assets/art/contrast.md):";
    for (const std::string& f : contrast.failures) message += "\n  " + f;
    throw std::runtime_error(message);
  }

  const std::filesystem::path dir(out);
  Save(lists.images, "ImageList", dir / "imagelist.dxg");
  Save(lists.worlds, "WorldList", dir / "worlds.dxg");
  Save(lists.players, "PlayerImageList", dir / "players.dxg");
  Save(lists.enemies, "EnemyList", dir / "enemy.dxg");
  Save(lists.prizes, "Priziklist", dir / "priziks.dxg");
  Save(lists.finish, "FinishList", dir / "finish.dxg");
  Save(lists.battle, "BattleList", dir / "battle.dxg");
}

}  // namespace gen
