#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/doubles/HostName.h"
#include "tests/doubles/openssl/OpensslDouble.h"

namespace qv::tests {
namespace {

using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using testing::SizeIs;
using Lines = std::vector<std::string>;

const Lines kStart = {
    "load libeay32.dylib",
    "load libssleay32.dylib",
    "SSL_library_init()",
    "SSL_load_error_strings()",
    "CRYPTO_num_locks()",
    "CRYPTO_set_locking_callback(callback)",
    "CRYPTO_set_id_callback(callback)",
    "CRYPTO_set_dynlock_create_callback(callback)",
    "CRYPTO_set_dynlock_lock_callback(callback)",
    "CRYPTO_set_dynlock_destroy_callback(callback)",
    "OPENSSL_add_all_algorithms_noconf()",
};

/// What the weekday is, as the seed has it. The day may change while a test runs.
Lines SeedsOfNow() {
  Lines seeds;
  const std::time_t now = std::time(nullptr);
  for (const std::time_t time : {now, now - 60}) {
    char weekday[8];
    std::tm local{};
    localtime_r(&time, &local);
    std::strftime(weekday, sizeof weekday, "%a", &local);
    seeds.push_back("RAND_seed(\"" + std::string(weekday) + " \", 4)");
  }
  return seeds;
}

/// The calls that make a key and a certificate, where the fields of objects lie open.
Lines Creation(const Installation& installation, const Lines& notBefore, const Lines& notAfter,
               const Lines& beforeWritingKey, const Lines& afterWritingKey) {
  Lines lines;
  const auto add = [&lines](const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
  };
  const std::string file = installation.inStore("server_certs/server_0");
  add({"RSA_generate_key(1024, 65537, null, null)", "RSA_check_key(rsa-1)", "EVP_PKEY_new()",
       "EVP_PKEY_assign(key-1, 6, rsa-1)", "BIO_new_file(\"" + file + ".key\", \"w\")"});
  add(beforeWritingKey);
  add(
      {"PEM_ASN1_write_bio(i2d_RSAPrivateKey, \"RSA PRIVATE KEY\", bio-1, rsa-1, null, null, 0, "
       "null, null)"});
  add(afterWritingKey);
  add({"BIO_free(bio-1)", "X509_new()", "X509_set_version(x509-1, 2)", "X509_NAME_new()"});
  const Lines entries[] = {{"countryName", "US"},
                           {"stateOrProvinceName", "TX"},
                           {"localityName", "Brenford"},
                           {"organizationName", "Kestrix Works"},
                           {"organizationalUnitName", "Pellora Web Server"},
                           {"commonName", "host.example"}};
  for (const Lines& entry : entries) {
    add({"X509_NAME_add_entry_by_txt(name-1, \"" + entry[0] + "\", 4097, \"" + entry[1] +
         "\", -1, -1, 0)"});
  }
  add({"X509_set_issuer_name(x509-1, name-1)", "X509_set_subject_name(x509-1, name-1)",
       "X509_NAME_free(name-1)",
       "X509V3_EXT_conf(null, null, \"keyUsage\", \"digitalSignature,keyEncipherment\")",
       "X509_add_ext(x509-1, extension-1, -1)", "X509_EXTENSION_free(extension-1)"});
  add(notBefore);
  add({"X509_gmtime_adj(notBefore of x509-1, 0)"});
  add(notAfter);
  add({"X509_gmtime_adj(notAfter of x509-1, 315360000)", "X509_get_serialNumber(x509-1)",
       "ASN1_INTEGER_set(serialNumber of x509-1, 0)", "X509_set_pubkey(x509-1, key-1)",
       "EVP_sha1()", "X509_sign(x509-1, key-1, sha1)", "BIO_new_file(\"" + file + ".cer\", \"w\")",
       "PEM_write_bio_X509(bio-2, x509-1)", "BIO_free(bio-2)", "EVP_PKEY_free(key-1)",
       "X509_free(x509-1)"});
  return lines;
}

/// Takes the first lines off and holds them against the start, with the seed after it.
void ExpectStartAndSeed(Lines& lines) {
  ASSERT_GT(lines.size(), kStart.size());
  const auto seed = lines.begin() + static_cast<std::ptrdiff_t>(kStart.size());
  EXPECT_THAT(Lines(lines.begin(), seed), ElementsAreArray(kStart));
  EXPECT_THAT(SeedsOfNow(), testing::Contains(*seed));
  lines.erase(lines.begin(), seed + 1);
}

class FirstInit : public testing::Test {
 protected:
  void expectCreation(const Lines& creation) {
    ASSERT_NE(installation_.init(), nullptr);
    Lines lines = journal_.lines();
    ExpectStartAndSeed(lines);
    EXPECT_THAT(lines, ElementsAreArray(creation));
    EXPECT_THAT(journal_.liveObjects(), IsEmpty());
    EXPECT_THAT(journal_.misuses(), IsEmpty());
    EXPECT_EQ(installation_.readStore("server_certs/server_0.key"),
              "-----BEGIN RSA PRIVATE KEY-----\nrsa-1\n-----END RSA PRIVATE KEY-----\n");
    EXPECT_EQ(installation_.readStore("server_certs/server_0.cer"),
              "-----BEGIN CERTIFICATE-----\nx509-1\n-----END CERTIFICATE-----\n");
  }

  Installation installation_;
  Journal& journal_ = Journal::instance();
};

TEST_F(FirstInit, StartsOpensslAndMakesThePairThroughTheAccessors) {
  expectCreation(Creation(installation_, {"X509_getm_notBefore(x509-1)"},
                          {"X509_getm_notAfter(x509-1)"}, {"EVP_PKEY_get0_RSA(key-1)"}, {}));
}

TEST_F(FirstInit, GivesTheRsaKeyBackWhereTheAccessorSharesIt) {
  installation_.install(kWithSharedRsa);
  expectCreation(
      Creation(installation_, {}, {}, {"EVP_PKEY_get1_RSA(key-1)"}, {"RSA_free(rsa-1)"}));
}

TEST_F(FirstInit, ReachesTheFieldsByTheirPlacesWithoutAccessors) {
  installation_.install(kLayoutAlone);
  expectCreation(Creation(installation_, {}, {}, {}, {}));
}

TEST_F(FirstInit, MakesFourDirectoriesForTheOwnerAlone) {
  ASSERT_NE(installation_.init(), nullptr);
  for (const char* name :
       {"certstore", "certstore/server_certs", "certstore/open_csrs", "certstore/temp"}) {
    EXPECT_EQ(installation_.directory().permissions(std::string("data/") + name), 0700u) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(installation_.inStore("open_csrs")));
  EXPECT_TRUE(std::filesystem::is_empty(installation_.inStore("temp")));
}

TEST_F(FirstInit, LeavesTheModeOfTheFilesToTheProcess) {
  ::umask(0027);
  ASSERT_NE(installation_.init(), nullptr);
  for (const char* name : {"server_0.key", "server_0.cer"}) {
    EXPECT_EQ(
        installation_.directory().permissions("data/certstore/server_certs/" + std::string(name)),
        0640u);
  }
}

TEST_F(FirstInit, WithACertificateOnlySeedsAndMakesMissingDirectories) {
  installation_.directory().makeDirectory("data/certstore/server_certs");
  installation_.directory().write("data/certstore/server_certs/server_0.cer", "mine");
  ASSERT_NE(installation_.init(), nullptr);
  Lines lines = journal_.lines();
  ExpectStartAndSeed(lines);
  EXPECT_THAT(lines, IsEmpty());
  EXPECT_TRUE(installation_.storeHas("open_csrs"));
  EXPECT_TRUE(installation_.storeHas("temp"));
  EXPECT_FALSE(installation_.storeHas("server_certs/server_0.key"));
  EXPECT_EQ(installation_.readStore("server_certs/server_0.cer"), "mine");
}

TEST_F(FirstInit, WithAKeyOnlyWritesBothFilesAnew) {
  installation_.directory().makeDirectory("data/certstore/server_certs");
  installation_.directory().write("data/certstore/server_certs/server_0.key",
                                  std::string(10000, 'x'));
  expectCreation(Creation(installation_, {"X509_getm_notBefore(x509-1)"},
                          {"X509_getm_notAfter(x509-1)"}, {"EVP_PKEY_get0_RSA(key-1)"}, {}));
}

TEST_F(FirstInit, TracesWhatBecameOfStoreAndCertificate) {
  const TraceRecords traces(installation_.traceSink());
  ASSERT_NE(installation_.init(), nullptr);
  const std::string store = installation_.inStore("");
  const std::string created =
      "5 | DefaultCertCreator::createDirIfDoesNotExist | Created directory at '";
  EXPECT_THAT(traces.under("5"),
              testing::ElementsAre(
                  created + store + "'", created + store + "server_certs/'",
                  created + store + "open_csrs/'", created + store + "temp/'",
                  "5 | DefaultCertCreator::defaultCertificateExists | Default Certificate does not "
                  "exist at "
                  "'" +
                      store + "server_certs/server_0.cer'",
                  "5 | DefaultCertCreator::createSelfSignedCertificate | Succeeded",
                  "5 | DefaultCertCreator::DefaultCertCreator | Creation succeeded for default "
                  "certificate"));
  EXPECT_THAT(traces.under("1"),
              testing::ElementsAre("1 | SslInitializerImplementation::LoadLibrary | returning "
                                   "status=ok, handle=1, refCount_=1"));
  EXPECT_THAT(traces.under("ERROR"), IsEmpty());
}

TEST_F(FirstInit, TracesThatTheCertificateExistsAlready) {
  installation_.directory().makeDirectory("data/certstore/server_certs");
  installation_.directory().write("data/certstore/server_certs/server_0.cer");
  const TraceRecords traces(installation_.traceSink());
  ASSERT_NE(installation_.init(), nullptr);
  const std::string store = installation_.inStore("");
  const std::string exists =
      "5 | DefaultCertCreator::createDirIfDoesNotExist | Dir already exists at '";
  const std::string created =
      "5 | DefaultCertCreator::createDirIfDoesNotExist | Created directory at '";
  EXPECT_THAT(traces.under("5"),
              testing::ElementsAre(
                  exists + store + "'", exists + store + "server_certs/'",
                  created + store + "open_csrs/'", created + store + "temp/'",
                  "5 | DefaultCertCreator::defaultCertificateExists | Default Certificate exists "
                  "at '" +
                      store + "server_certs/server_0.cer'",
                  "5 | DefaultCertCreator::DefaultCertCreator | Default certificate already "
                  "existed"));
}

TEST_F(FirstInit, SucceedsWithoutAStoreWhereItsParentIsMissing) {
  std::filesystem::remove(installation_.dataDirectory());
  const TraceRecords traces(installation_.traceSink());
  ASSERT_NE(installation_.init(), nullptr);
  EXPECT_FALSE(installation_.directory().has("data"));
  const std::string store = installation_.inStore("");
  const std::string failed =
      "ERROR | DefaultCertCreator::createDirIfDoesNotExist | Could not create dir at '";
  EXPECT_THAT(
      traces.under("ERROR"),
      testing::ElementsAre(failed + store + "'", failed + store + "server_certs/'",
                           failed + store + "open_csrs/'", failed + store + "temp/'",
                           "ERROR | DefaultCertCreator::saveKeyToFile | Could not create '" +
                               store + "server_certs/server_0.key' to write key to disk"));
  EXPECT_THAT(traces.under("5"),
              IsSupersetOf({std::string("5 | DefaultCertCreator::createSelfSignedCertificate | "
                                        "Failed.  detailedErrorInfo='Failed to save key to disk'"),
                            std::string("5 | DefaultCertCreator::DefaultCertCreator | Creation "
                                        "failed for default certificate"),
                            std::string("5 | DefaultCertCreator::DefaultCertCreator | certificate "
                                        "creation detailedErrorInfo is 'Failed to save key to "
                                        "disk'")}));
  EXPECT_THAT(journal_.liveObjects(), IsEmpty());
}

TEST_F(FirstInit, SkipsAnEmptyHostNameThatOpensslRefuses) {
  SetHostName("");
  journal_.fail("X509_NAME_add_entry_by_txt", 6);
  ASSERT_NE(installation_.init(), nullptr);
  EXPECT_THAT(journal_.lines(),
              testing::Contains("X509_NAME_add_entry_by_txt(name-1, \"commonName\", 4097, \"\", "
                                "-1, -1, 0)"));
  EXPECT_TRUE(installation_.storeHas("server_certs/server_0.cer"));
}

TEST_F(FirstInit, AddsNoSubjectAltName) {
  ASSERT_NE(installation_.init(), nullptr);
  EXPECT_THAT(journal_.linesOf("X509V3_EXT_conf"), SizeIs(1));
}

TEST_F(FirstInit, IsTheOnlyOneThatLooksForTheCertificate) {
  QvSslInitHandle* first = installation_.init();
  ASSERT_NE(first, nullptr);
  std::filesystem::remove_all(installation_.inStore(""));
  ASSERT_NE(installation_.init(), nullptr);
  installation_.uninit(first);
  EXPECT_THAT(journal_.linesOf("RAND_seed"), SizeIs(1));
  EXPECT_FALSE(installation_.directory().has("data/certstore"));
}

TEST_F(FirstInit, NeverCallsTheFunctionsThatAreOnlyResolved) {
  ASSERT_NE(installation_.init(), nullptr);
  EXPECT_THAT(journal_.linesOf("X509_set_serialNumber"), IsEmpty());
  EXPECT_THAT(journal_.linesOf("i2d_RSAPrivateKey"), IsEmpty());
  EXPECT_THAT(journal_.lines(), Not(IsEmpty()));
}

}  // namespace
}  // namespace qv::tests
