#include "gen/generators.h"
namespace gen {
void GenerateArt(const std::string&, const std::string&) {}  // TODO
}  // namespace gen
