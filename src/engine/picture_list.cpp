#include "engine/picture_list.h"
#include "engine/files.h"
namespace vt {
int PictureItem::PatternCount() const { return 0; }  // TODO
void PictureItem::PatternOrigin(int, int& x, int& y) const { x = y = 0; }
void PictureList::LoadFromFile(const std::string&) {}
void PictureList::SaveToFile(const std::string&) const {}
void PictureList::Draw(Surface&, int, int, int, int) const {}
void PictureList::StretchDraw(Surface&, int, int, int, int, int, int, int) const {}
void PictureList::ReplacePicture(int, const std::string&) {}
std::vector<uint8_t> EncodePictureList(const std::vector<PictureItem>&) { return {}; }
std::vector<PictureItem> DecodePictureList(const std::vector<uint8_t>&, const std::string&) { return {}; }
}  // namespace vt
