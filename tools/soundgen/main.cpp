// soundgen <outdir>: renders the default sound pack, b1.flac ... b31.flac and the one-shots
// stomp.flac and bd.flac. The output is the same, byte for byte, on every run.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "audio_file.h"
#include "loops.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: soundgen <outdir>\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  try {
    std::filesystem::create_directories(dir);
    for (int pad = 1; pad <= soundgen::kPadCount; ++pad) {
      // Not "b" + ...: GCC 12 gives a false -Wrestrict for a literal on the left at -O3.
      const std::string name = std::string("b").append(std::to_string(pad)).append(".flac");
      soundgen::writeFlac(dir / name, soundgen::renderLoop(pad).audio);
    }
    soundgen::writeFlac(dir / "stomp.flac", soundgen::renderStomp());
    soundgen::writeFlac(dir / "bd.flac", soundgen::renderBassDrum());
  } catch (const std::exception& e) {
    std::cerr << "soundgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
