#include "engine/bmp.h"
#include "engine/files.h"
namespace vt {
Surface LoadBitmapFile(const std::string& n) { throw GameError("cannot read " + n); }  // TODO
void SaveBitmapFile(const std::string&, const Surface&) {}                              // TODO
}  // namespace vt
