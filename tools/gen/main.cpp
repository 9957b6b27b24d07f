#include <cstdio>
#include <filesystem>
int main(int argc, char** argv) {
  if (argc != 3) { std::fprintf(stderr, "usage: vertushan-gen ASSETS OUTDIR\n"); return 2; }
  std::filesystem::create_directories(argv[2]);
  return 0;
}
