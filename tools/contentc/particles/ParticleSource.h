// Particle emitter sources (".ptl") written out as the XML property lists the engine loads.
#pragma once

#include <string>
#include <vector>

namespace zxc {

// Throws ContentError with file:line:column. `assetDir` is searched for an embedded texture that is
// not beside the source (packed .p/.j pictures are unpacked first). `sources` receives the files read.
std::string compileParticleText(const std::string& text, const std::string& fileName, const std::string& assetDir,
                                std::vector<std::string>* sources = nullptr);

}  // namespace zxc
