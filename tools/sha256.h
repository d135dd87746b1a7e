// SHA-256 (FIPS 180-4): the digest by which a package manager checks a downloaded
// setup program.
#pragma once
#include <array>
#include <cstdint>
#include <span>

std::array<std::uint8_t, 32> Sha256(std::span<const std::uint8_t> data);
