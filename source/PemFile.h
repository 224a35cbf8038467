#pragma once

#include <optional>

#include "kit/StringBase.h"

namespace qvsslinit {

/// The lines, with their ends, that surround what a PEM file holds.
struct PemKind {
  const char* firstLine;
  const char* lastLine;
};

inline constexpr PemKind kPemCertificate{"-----BEGIN CERTIFICATE-----\n",
                                         "-----END CERTIFICATE-----\n"};
inline constexpr PemKind kPemRsaKey{"-----BEGIN RSA PRIVATE KEY-----\n",
                                    "-----END RSA PRIVATE KEY-----\n"};

/// Whether a file that was written and closed is known not to hold all that it should: it does not
/// end as it should, or has not reached the disk. What OpenSSL takes for written may still wait in
/// a buffer; that a disk is full shows only when the file is closed, or later still, and OpenSSL
/// reports neither. Nothing is known of what is no regular file or cannot be read.
bool IsPemFileLost(const qv::kit::String& file, const PemKind& kind) noexcept;

/// Whether the file holds the beginning, be it nothing at all, of such a file and not its end;
/// nothing when it cannot be read.
std::optional<bool> IsCutPemFile(const qv::kit::String& file, const PemKind& kind) noexcept;

}  // namespace qvsslinit
