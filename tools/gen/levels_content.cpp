#include "gen/generators.h"
namespace gen {
void GenerateLevels(const std::string&, const std::string&) {}  // TODO
}  // namespace gen
