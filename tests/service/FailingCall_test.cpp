#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/doubles/openssl/OpensslDouble.h"

namespace qv::tests {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using Strings = std::vector<std::string>;

constexpr const char* kKey = "server_certs/server_0.key";
constexpr const char* kCertificate = "server_certs/server_0.cer";
constexpr const char* kStorePlaceholder = "STORE/";

/// A call that fails, and what comes of it.
struct Failure {
  std::string name;
  std::string function;
  int call;
  /// Under which heading the trace tells it.
  std::string detail;
  /// Error records beside it.
  Strings errors;
  /// What the key file holds; nothing when there is no file.
  std::optional<std::string> key;
  /// Objects that are never given back: of old, the name when it did not get into a certificate.
  Strings leaks;
};

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.name;
}

const std::string kWholeKey =
    "-----BEGIN RSA PRIVATE KEY-----\nrsa-1\n-----END RSA PRIVATE KEY-----\n";

const Failure kFailures[] = {
    {"GeneratingTheKey",
     "RSA_generate_key",
     1,
     "Failed to generate new RSA key",
     {"ERROR | DefaultCertCreator::generateNewRsaKey | Failed to generate RSA key"},
     {},
     {}},
    {"CheckingTheKey", "RSA_check_key", 1, "Failed to generate new RSA key", {}, {}, {}},
    {"MakingTheKeyObject",
     "EVP_PKEY_new",
     1,
     "Failed to generate new RSA key",
     {"ERROR | DefaultCertCreator::generateNewRsaKey | Failed to allocate new EVP_PKEY object"},
     {},
     {}},
    {"HandingTheKeyOver", "EVP_PKEY_assign", 1, "Failed to generate new RSA key", {}, {}, {}},
    {"OpeningTheKeyFile",
     "BIO_new_file",
     1,
     "Failed to save key to disk",
     {"ERROR | DefaultCertCreator::saveKeyToFile | Could not create "
      "'STORE/server_certs/server_0.key' to write key to disk"},
     {},
     {}},
    {"ReachingTheRsaKey",
     "EVP_PKEY_get0_RSA",
     1,
     "Failed to save key to disk",
     {"ERROR | DefaultCertCreator::saveKeyToFile | Failed to write key to disk err=218529960, "
      "errString='wrong tag'"},
     "",
     {}},
    {"WritingTheKey",
     "PEM_ASN1_write_bio",
     1,
     "Failed to save key to disk",
     {"ERROR | DefaultCertCreator::saveKeyToFile | Failed to write key to disk err=218529960, "
      "errString='wrong tag'"},
     "",
     {}},
    {"MakingTheCertificate", "X509_new", 1, "Couldn't allocate X509 object", {}, kWholeKey, {}},
    {"SettingTheVersion",
     "X509_set_version",
     1,
     "Couldn't set X509 version to 3",
     {},
     kWholeKey,
     {}},
    {"MakingTheName", "X509_NAME_new", 1, "Couldn't create a new x509_NAME", {}, kWholeKey, {}},
    {"AddingTheCountry",
     "X509_NAME_add_entry_by_txt",
     1,
     "Couldn't add countryName",
     {},
     kWholeKey,
     {"name-1"}},
    {"AddingTheState",
     "X509_NAME_add_entry_by_txt",
     2,
     "Couldn't add stateOrProvinceName",
     {},
     kWholeKey,
     {"name-1"}},
    {"AddingTheLocality",
     "X509_NAME_add_entry_by_txt",
     3,
     "Couldn't add localityName",
     {},
     kWholeKey,
     {"name-1"}},
    {"AddingTheOrganization",
     "X509_NAME_add_entry_by_txt",
     4,
     "Couldn't add organizationName",
     {},
     kWholeKey,
     {"name-1"}},
    {"AddingTheUnit",
     "X509_NAME_add_entry_by_txt",
     5,
     "Couldn't add organizationalUnitName",
     {},
     kWholeKey,
     {"name-1"}},
    {"AddingTheCommonName",
     "X509_NAME_add_entry_by_txt",
     6,
     "Couldn't add commonName",
     {},
     kWholeKey,
     {"name-1"}},
    {"SettingTheIssuer",
     "X509_set_issuer_name",
     1,
     "Couldn't set issuer name",
     {},
     kWholeKey,
     {"name-1"}},
    {"SettingTheSubject",
     "X509_set_subject_name",
     1,
     "Couldn't set subject name",
     {},
     kWholeKey,
     {"name-1"}},
    {"MakingTheExtension", "X509V3_EXT_conf", 1, "Error creating keyUsage", {}, kWholeKey, {}},
    {"AddingTheExtension", "X509_add_ext", 1, "Error adding keyUsage", {}, kWholeKey, {}},
    {"ReachingNotBefore",
     "X509_getm_notBefore",
     1,
     "Error setting notBefore time",
     {},
     kWholeKey,
     {}},
    {"SettingNotBefore", "X509_gmtime_adj", 1, "Error setting notBefore time", {}, kWholeKey, {}},
    {"ReachingNotAfter", "X509_getm_notAfter", 1, "Error setting notAfter time", {}, kWholeKey, {}},
    {"SettingNotAfter", "X509_gmtime_adj", 2, "Error setting notAfter time", {}, kWholeKey, {}},
    {"ReachingTheSerialNumber",
     "X509_get_serialNumber",
     1,
     "Error setting serial number",
     {},
     kWholeKey,
     {}},
    {"SettingTheSerialNumber",
     "ASN1_INTEGER_set",
     1,
     "Error setting serial number",
     {},
     kWholeKey,
     {}},
    {"SettingThePublicKey", "X509_set_pubkey", 1, "Error setting public key", {}, kWholeKey, {}},
    {"GettingTheDigest", "EVP_sha1", 1, "Error signing new certificate", {}, kWholeKey, {}},
    {"Signing", "X509_sign", 1, "Error signing new certificate", {}, kWholeKey, {}},
    {"OpeningTheCertificateFile",
     "BIO_new_file",
     2,
     "Error writing self-signed cert to disk",
     {"ERROR | DefaultCertCreator::saveX509ToFile | Could not create "
      "'STORE/server_certs/server_0.cer' to write cert to disk"},
     kWholeKey,
     {}},
    {"WritingTheCertificate",
     "PEM_write_bio_X509",
     1,
     "Error writing self-signed cert to disk",
     {},
     kWholeKey,
     {}},
};

class FailingCall : public testing::TestWithParam<Failure> {
 protected:
  void SetUp() override {
    journal_.fail(GetParam().function, GetParam().call);
    traces_.clear();
    handle_ = installation_.init();
  }

  Installation installation_;
  TraceRecords traces_{installation_.traceSink()};
  Journal& journal_ = Journal::instance();
  QvSslInitHandle* handle_ = nullptr;
};

TEST_P(FailingCall, DoesNotFailInit) {
  EXPECT_NE(handle_, nullptr);
  installation_.uninit(handle_);
  EXPECT_THAT(journal_.linesOf("unload"),
              ElementsAre("unload libeay32.dylib", "unload libssleay32.dylib"));
}

TEST_P(FailingCall, IsTraced) {
  Strings errors = GetParam().errors;
  for (std::string& error : errors) {
    const auto place = error.find(kStorePlaceholder);
    if (place != std::string::npos) {
      error.replace(place, std::string(kStorePlaceholder).size(), installation_.inStore(""));
    }
  }
  EXPECT_THAT(traces_.under("ERROR"), ElementsAreArray(errors));

  Strings results = traces_.under("5");
  ASSERT_EQ(results.size(), 8u);  // four directories and the look for the certificate come first
  results.erase(results.begin(), results.begin() + 5);
  EXPECT_THAT(results,
              ElementsAre("5 | DefaultCertCreator::createSelfSignedCertificate | Failed.  "
                          "detailedErrorInfo='" +
                              GetParam().detail + "'",
                          "5 | DefaultCertCreator::DefaultCertCreator | Creation failed for "
                          "default certificate",
                          "5 | DefaultCertCreator::DefaultCertCreator | certificate creation "
                          "detailedErrorInfo is '" +
                              GetParam().detail + "'"));
}

TEST_P(FailingCall, LeavesNoCertificateAndTheKeyAsFarAsItCame) {
  EXPECT_FALSE(installation_.storeHas(kCertificate));
  std::optional<std::string> key;
  if (installation_.storeHas(kKey)) key = installation_.readStore(kKey);
  EXPECT_EQ(key, GetParam().key);
}

TEST_P(FailingCall, GivesEveryObjectBackOnce) {
  EXPECT_THAT(journal_.liveObjects(), ElementsAreArray(GetParam().leaks));
  EXPECT_THAT(journal_.misuses(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(OfTheCreation, FailingCall, testing::ValuesIn(kFailures),
                         [](const auto& info) { return info.param.name; });

class CleanUpOfObjects : public testing::Test {
 protected:
  /// The calls from the failing one on.
  Strings after(const std::string& function) {
    journal_.fail(function);
    EXPECT_NE(installation_.init(), nullptr);
    Strings lines = journal_.lines();
    while (!lines.empty() && lines.front().rfind(function + "(", 0) != 0) {
      lines.erase(lines.begin());
    }
    return lines;
  }

  Installation installation_;
  Journal& journal_ = Journal::instance();
};

TEST_F(CleanUpOfObjects, FreesAKeyThatDoesNotCheck) {
  EXPECT_THAT(after("RSA_check_key"), ElementsAre("RSA_check_key(rsa-1)", "RSA_free(rsa-1)"));
}

TEST_F(CleanUpOfObjects, FreesTheKeyWhereThereIsNoObjectForIt) {
  EXPECT_THAT(after("EVP_PKEY_new"), ElementsAre("EVP_PKEY_new()", "RSA_free(rsa-1)"));
}

TEST_F(CleanUpOfObjects, FreesTheKeyAndThenTheObjectThatDidNotTakeIt) {
  EXPECT_THAT(after("EVP_PKEY_assign"), ElementsAre("EVP_PKEY_assign(key-1, 6, rsa-1)",
                                                    "RSA_free(rsa-1)", "EVP_PKEY_free(key-1)"));
}

TEST_F(CleanUpOfObjects, ClosesTheKeyFileAfterTheErrorWasRead) {
  Strings lines = after("PEM_ASN1_write_bio");
  ASSERT_FALSE(lines.empty());
  lines.erase(lines.begin());
  EXPECT_THAT(lines, ElementsAre("ERR_get_error()", "ERR_reason_error_string(218529960)",
                                 "BIO_free(bio-1)", "EVP_PKEY_free(key-1)"));
}

TEST_F(CleanUpOfObjects, FreesAnExtensionThatWasNotAdded) {
  EXPECT_THAT(after("X509_add_ext"), ElementsAre("X509_add_ext(x509-1, extension-1, -1)",
                                                 "X509_EXTENSION_free(extension-1)",
                                                 "EVP_PKEY_free(key-1)", "X509_free(x509-1)"));
}

TEST_F(CleanUpOfObjects, NeverPassesANullDigestOn) {
  EXPECT_THAT(after("EVP_sha1"),
              ElementsAre("EVP_sha1()", "EVP_PKEY_free(key-1)", "X509_free(x509-1)"));
}

TEST_F(CleanUpOfObjects, NeverPassesANullSerialNumberOn) {
  EXPECT_THAT(
      after("X509_get_serialNumber"),
      ElementsAre("X509_get_serialNumber(x509-1)", "EVP_PKEY_free(key-1)", "X509_free(x509-1)"));
}

TEST_F(CleanUpOfObjects, FreesTheKeyAndThenTheCertificate) {
  EXPECT_THAT(after("PEM_write_bio_X509"),
              ElementsAre("PEM_write_bio_X509(bio-2, x509-1)", "BIO_free(bio-2)",
                          "EVP_PKEY_free(key-1)", "X509_free(x509-1)"));
}

class OddAnswer : public testing::Test {
 protected:
  void expectPair() {
    ASSERT_NE(installation_.init(), nullptr);
    EXPECT_TRUE(installation_.storeHas(kKey));
    EXPECT_TRUE(installation_.storeHas(kCertificate));
    EXPECT_THAT(journal_.liveObjects(), IsEmpty());
  }

  Installation installation_;
  Journal& journal_ = Journal::instance();
};

TEST_F(OddAnswer, AKeyThatCouldNotBeCheckedIsTaken) {
  journal_.answer("RSA_check_key", -1);
  expectPair();
}

TEST_F(OddAnswer, TheResultOfTheStartIsNotLookedAt) {
  journal_.fail("SSL_library_init");
  expectPair();
}

TEST_F(OddAnswer, ANameEntryThatIsNotAddedExactlyOnceIsAFailure) {
  journal_.answer("X509_NAME_add_entry_by_txt", 2, 3);
  const TraceRecords traces(installation_.traceSink());
  ASSERT_NE(installation_.init(), nullptr);
  EXPECT_THAT(traces.under("5"),
              testing::Contains("5 | DefaultCertCreator::createSelfSignedCertificate | Failed.  "
                                "detailedErrorInfo='Couldn't add localityName'"));
}

TEST_F(OddAnswer, AnErrorWithoutATextIsTracedAsSuch) {
  journal_.fail("PEM_ASN1_write_bio");
  // The operating system's errors have the highest of 32 bits.
  journal_.answer("ERR_get_error", static_cast<long>(0x8000000DUL));
  journal_.fail("ERR_reason_error_string");
  const TraceRecords traces(installation_.traceSink());
  ASSERT_NE(installation_.init(), nullptr);
  EXPECT_THAT(traces.under("ERROR"),
              ElementsAre("ERROR | DefaultCertCreator::saveKeyToFile | Failed to write key to disk "
                          "err=2147483661, errString='(null)'"));
  EXPECT_THAT(journal_.lines(), testing::Contains("ERR_reason_error_string(2147483661)"));
}

TEST_F(OddAnswer, TheSharedRsaKeyIsGivenBackWhenItCannotBeWritten) {
  installation_.install(kWithSharedRsa);
  journal_.fail("PEM_ASN1_write_bio");
  ASSERT_NE(installation_.init(), nullptr);
  EXPECT_THAT(journal_.liveObjects(), IsEmpty());
  EXPECT_THAT(journal_.misuses(), IsEmpty());
}

}  // namespace
}  // namespace qv::tests
