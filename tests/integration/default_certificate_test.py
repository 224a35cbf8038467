"""What a first Init leaves on disk, on the system's OpenSSL, judged by the openssl command and by
TLS clients. usage: default_certificate_test.py BUILD_DIRECTORY [Class.test]"""

import datetime
import os
import pathlib
import re
import resource
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import unittest

BUILD = pathlib.Path(sys.argv.pop(1)).resolve()
MINIMAL_HOST = BUILD / "bin" / "minimal_host"
HTTPS_HOST = BUILD / "bin" / "https_host"
LIBRARY = BUILD / "lib" / "libqvsslinit.so"

FIELDS = [("countryName", "US"), ("stateOrProvinceName", "TX"), ("localityName", "Brenford"),
          ("organizationName", "Kestrix Works"), ("organizationalUnitName", "Pellora Web Server"),
          ("commonName", socket.gethostname())]


def environment(data):
    # Nothing of the caller's: no proxy, no locale, no OpenSSL configuration of a site.
    return {"PATH": "/usr/bin:/bin", "LC_ALL": "C", "QVPUBAPPDATADIR": str(data)}


def run(*command, **options):
    """The output of a command, which must succeed."""
    done = subprocess.run([str(part) for part in command], capture_output=True, text=True,
                          timeout=60, **options)
    if done.returncode != 0:
        raise AssertionError(f"{command} ended with {done.returncode}: {done.stdout}{done.stderr}")
    return done.stdout


def openssl(*arguments, **options):
    return run("openssl", *arguments, env=environment(""), **options)


def init(data, library=LIBRARY):
    return run(MINIMAL_HOST, library, env=environment(data))


class Store(unittest.TestCase):
    """Each test starts from a data directory that is there and empty."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.data = pathlib.Path(folder.name) / "data"
        self.data.mkdir()
        self.store = self.data / "certstore"
        self.key = self.store / "server_certs" / "server_0.key"
        self.certificate = self.store / "server_certs" / "server_0.cer"

    def x509(self, *arguments):
        return openssl("x509", "-in", self.certificate, "-noout", *arguments)


class Certificate(Store):
    def setUp(self):
        super().setUp()
        init(self.data)

    def test_is_of_version_3_with_serial_number_0(self):
        self.assertIn("Version: 3 (0x2)", self.x509("-text"))
        self.assertEqual(self.x509("-serial").strip(), "serial=00")

    def test_names_this_host_as_subject_and_issuer_in_six_fields_in_order(self):
        for which in ("subject", "issuer"):
            lines = self.x509(f"-{which}", "-nameopt", "multiline").splitlines()[1:]
            fields = [tuple(part.strip() for part in line.split("=", 1)) for line in lines]
            self.assertEqual(fields, FIELDS)

    def test_is_valid_for_exactly_3650_days_from_now(self):
        dates = self.x509("-startdate", "-enddate", "-dateopt", "iso_8601")
        begin, end = (datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%SZ")
                      for text in re.findall(r"=(.*)", dates))
        self.assertEqual((end - begin).total_seconds(), 315360000)
        made = datetime.datetime.utcfromtimestamp(self.certificate.stat().st_mtime)
        self.assertLess(abs((made - begin).total_seconds()), 60)

    def test_carries_key_usage_and_no_other_extension(self):
        extensions = self.x509("-text").split("X509v3 extensions:")[1].split("Signature Alg")[0]
        lines = [line.strip() for line in extensions.splitlines() if line.strip()]
        self.assertEqual(lines, ["X509v3 Key Usage:", "Digital Signature, Key Encipherment"])

    def test_has_an_rsa_key_of_1024_bits_with_exponent_65537(self):
        text = self.x509("-text")
        self.assertIn("Public Key Algorithm: rsaEncryption", text)
        self.assertIn("Public-Key: (1024 bit)", text)
        self.assertIn("Exponent: 65537 (0x10001)", text)

    def test_is_signed_with_sha1_by_its_own_key(self):
        algorithms = re.findall(r"Signature Algorithm: (\S+)", self.x509("-text"))
        self.assertEqual(algorithms, ["sha1WithRSAEncryption"] * 2)
        verified = openssl("verify", "-check_ss_sig", "-auth_level", "0",
                           "-CAfile", self.certificate, self.certificate)
        self.assertEqual(verified.strip(), f"{self.certificate}: OK")

    def test_comes_with_its_key_in_pkcs1_unencrypted(self):
        lines = self.key.read_text().splitlines()
        self.assertEqual(lines[0], "-----BEGIN RSA PRIVATE KEY-----")
        self.assertEqual(lines[-1], "-----END RSA PRIVATE KEY-----")
        self.assertNotIn("ENCRYPTED", self.key.read_text())
        # PKCS#1: version 0, then the numbers themselves, no wrapping around them.
        parsed = openssl("asn1parse", "-in", self.key)
        self.assertEqual(re.findall(r"prim: (\w+)", parsed), ["INTEGER"] * 9)
        self.assertIn("RSA key ok", openssl("rsa", "-in", self.key, "-check", "-noout"))
        self.assertEqual(openssl("rsa", "-in", self.key, "-pubout"), self.x509("-pubkey"))


class Directories(Store):
    def test_are_made_for_their_owner_alone(self):
        init(self.data)
        made = sorted(path.relative_to(self.data).as_posix()
                      for path in self.data.rglob("*") if path.is_dir())
        self.assertEqual(made, ["certstore", "certstore/open_csrs", "certstore/server_certs",
                                "certstore/temp"])
        for name in made:
            self.assertEqual(stat.S_IMODE((self.data / name).stat().st_mode), 0o700)

    def test_are_not_made_where_the_data_directory_is_missing(self):
        missing = self.data / "missing"
        self.assertIn("ready", init(missing))
        self.assertFalse(missing.exists())

    def test_are_made_again_beside_a_certificate_that_is_there(self):
        init(self.data)
        (self.store / "temp").rmdir()
        init(self.data)
        self.assertTrue((self.store / "temp").is_dir())


class Pair(Store):
    def contents(self):
        return self.key.read_bytes(), self.certificate.read_bytes()

    def test_is_kept_by_a_second_run(self):
        init(self.data)
        first = self.contents()
        init(self.data)
        self.assertEqual(self.contents(), first)

    def test_is_made_anew_when_the_certificate_is_gone(self):
        init(self.data)
        first = self.contents()
        self.certificate.unlink()
        init(self.data)
        self.assertNotEqual(self.contents()[0], first[0])
        self.assertEqual(openssl("rsa", "-in", self.key, "-pubout"), self.x509("-pubkey"))

    def test_of_a_sites_own_is_left_alone(self):
        self.certificate.parent.mkdir(parents=True)
        self.certificate.write_text("of our own\n")
        init(self.data)
        self.assertEqual(self.certificate.read_text(), "of our own\n")
        self.assertFalse(self.key.exists())


class FullDisk(Store):
    """A process that may not let any file grow stands for a disk that is full."""

    @staticmethod
    def write_nothing():
        # A write raises SIGXFSZ then, which subprocess does not leave ignored, as Python has it.
        resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))

    def init_on_full_disk(self):
        # Output goes through a pipe, which the limit does not concern.
        return run(MINIMAL_HOST, LIBRARY, env=environment(self.data),
                   preexec_fn=self.write_nothing)

    def test_does_not_fail_init_and_leaves_no_empty_certificate(self):
        self.assertIn("ready", self.init_on_full_disk())
        self.assertTrue(self.certificate.parent.is_dir())
        self.assertFalse(self.certificate.exists())

    def test_that_has_room_for_the_key_alone_does_not_fail_init_either(self):
        self.key.parent.mkdir(parents=True)
        self.key.symlink_to("/dev/null")  # which no limit concerns
        self.assertIn("ready", self.init_on_full_disk())
        self.assertFalse(self.certificate.exists())

    def test_is_made_up_for_by_the_next_init_with_room(self):
        self.init_on_full_disk()
        init(self.data)
        self.assertIn("RSA key ok", openssl("rsa", "-in", self.key, "-check", "-noout"))
        self.assertEqual(openssl("rsa", "-in", self.key, "-pubout"), self.x509("-pubkey"))


class Server(Store):
    def setUp(self):
        super().setUp()
        self.host = subprocess.Popen([HTTPS_HOST, "0", LIBRARY], env=environment(self.data), text=True,
                                     stdout=subprocess.PIPE)
        self.addCleanup(self.end)
        line = self.host.stdout.readline()
        found = re.fullmatch(r"listening on (https://127\.0\.0\.1:(\d+)/)\n", line)
        self.assertIsNotNone(found, line)
        self.url, self.port = found.groups()

    def end(self):
        self.host.kill()
        self.host.wait()
        self.host.stdout.close()

    def test_is_reached_by_a_client_that_trusts_its_certificate(self):
        # A client that verifies: the certificate is its own authority, and names the host.
        name = FIELDS[-1][1]
        page = run("curl", "--silent", "--show-error", "--fail", "--noproxy", "*",
                   "--cacert", self.certificate, "--ciphers", "DEFAULT@SECLEVEL=1",
                   "--resolve", f"{name}:{self.port}:127.0.0.1", f"https://{name}:{self.port}/",
                   env=environment(""))
        self.assertIn("HTTPS", page)

    def test_presents_exactly_the_certificate_in_the_store(self):
        shown = openssl("s_client", "-connect", f"127.0.0.1:{self.port}", "-cipher",
                        "DEFAULT@SECLEVEL=1", input="")
        presented = openssl("x509", "-noout", "-fingerprint", "-sha256", input=shown)
        self.assertEqual(presented, self.x509("-fingerprint", "-sha256"))

    def test_ends_on_sigterm_with_status_0(self):
        self.host.send_signal(signal.SIGTERM)
        self.assertEqual(self.host.wait(timeout=60), 0)


class Installation(Store):
    """The library away from its build tree, with just what a site puts beside it."""

    def setUp(self):
        super().setUp()
        self.site = self.data.parent / "site"
        self.site.mkdir()
        self.library = self.site / LIBRARY.name
        shutil.copy(LIBRARY, self.library)

    def host(self):
        return subprocess.run([MINIMAL_HOST, self.library], env=environment(self.data),
                              capture_output=True, timeout=60, check=False).returncode

    def test_with_both_openssl_files_beside_it_is_ready(self):
        for name in ("libeay32.dylib", "libssleay32.dylib"):
            shutil.copy(BUILD / "lib" / name, self.site)
        self.assertEqual(self.host(), 0)
        self.assertTrue(self.certificate.exists())

    def test_without_either_openssl_file_is_not_ready_and_touches_nothing(self):
        for name in ("libeay32.dylib", "libssleay32.dylib"):
            shutil.copy(BUILD / "lib" / name, self.site)
            self.assertEqual(self.host(), 1)
            (self.site / name).unlink()
        self.assertEqual(os.listdir(self.data), [])

    def test_ignores_openssl_files_in_the_current_directory(self):
        previous = os.getcwd()
        os.chdir(BUILD / "lib")
        self.addCleanup(os.chdir, previous)
        self.assertEqual(self.host(), 1)


class SecurityPage(Store):
    def test_commands_put_a_pair_in_place_that_init_keeps(self):
        init(self.data)
        page = (pathlib.Path(__file__).resolve().parents[2] / "SECURITY.md").read_text()
        (commands,) = re.findall(r"```sh run\n(.*?)```", page, re.DOTALL)
        run("bash", "-e", "-c", commands,
            env={**environment(self.data), "PATH": f"{BUILD}/bin:/usr/bin:/bin"})
        pair = self.key.read_bytes(), self.certificate.read_bytes()
        self.assertEqual(stat.S_IMODE(self.key.stat().st_mode), 0o600)
        self.assertIn("CN = www.example.org", self.x509("-subject"))
        self.assertEqual(self.x509("-pubkey"), openssl("pkey", "-in", self.key, "-pubout"))
        init(self.data)
        self.assertEqual((self.key.read_bytes(), self.certificate.read_bytes()), pair)


if __name__ == "__main__":
    unittest.main()
