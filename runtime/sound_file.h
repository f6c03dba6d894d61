// SPDX-FileCopyrightText: The Keyhole developers
// SPDX-License-Identifier: MIT
#pragma once

// Decodes a whole sound file (WAV, Ogg Vorbis, anything libavformat reads from a local file)
// into interleaved float samples at a chosen rate and channel count.

#include <filesystem>
#include <string>
#include <vector>

namespace kh {

bool decodeSoundFile(const std::filesystem::path& path, int rate, int channels, std::vector<float>& out,
                     std::string& error);

}  // namespace kh
