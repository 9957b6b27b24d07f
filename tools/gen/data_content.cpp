#include "gen/generators.h"
namespace gen {
void GenerateData(const std::string&, const std::string&) {}  // TODO
}  // namespace gen
