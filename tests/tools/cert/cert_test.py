"""qvsslinit-cert on stores of all kinds, judged by the openssl command, by a TLS client and by Init.

usage: cert_test.py BUILD_DIRECTORY STAGED_CALLS SOURCES [Class.test]
"""

import errno
import fcntl
import os
import pathlib
import re
import resource
import shutil
import signal
import socket
import ssl
import stat
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = pathlib.Path(sys.argv.pop(1)).resolve()
STAGED_CALLS = pathlib.Path(sys.argv.pop(1)).resolve()
SOURCES = pathlib.Path(sys.argv.pop(1)).resolve()
sys.dont_write_bytecode = True
sys.path.insert(0, str(SOURCES / "tests" / "tools"))
from commands import run
CERT = BUILD / "bin" / "qvsslinit-cert"

# What files are made with here, whoever runs the tests.
os.umask(0o022)

# A user without privileges, whatever his name is.
NOBODY = 65534
PROGRAM = "qvsslinit-cert"


class Site(unittest.TestCase):
    """Each test has a data directory that is there and empty."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="qvsslinit-test-")
        self.addCleanup(folder.cleanup)
        self.root = pathlib.Path(folder.name).resolve()
        self.data = self.root / "data"
        self.data.mkdir(mode=0o755)
        self.store = self.data / "certstore"
        self.pairs = self.store / "server_certs"
        self.key = self.pairs / "server_0.key"
        self.certificate = self.pairs / "server_0.cer"
        # Nothing of the caller's.
        self.environment = {"PATH": f"{CERT.parent}:/usr/bin:/bin", "LC_ALL": "C.UTF-8",
                            "QVPUBAPPDATADIR": str(self.data)}

    def call(self, *arguments, staged=None, **options):
        environment = dict(self.environment)
        if staged is not None:
            environment |= {"LD_PRELOAD": str(STAGED_CALLS), **staged}
        return subprocess.run([CERT, *arguments], env=environment, cwd=self.root, timeout=60,
                              capture_output=True, text=True, check=False, **options)

    def make(self, *arguments, warning="", **options):
        """Puts a pair in place, of the kind that is made fastest unless told otherwise."""
        if "--key" not in arguments and "--import" not in arguments:
            arguments = (*arguments, "--key", "p256")
        done = self.call(*arguments, **options)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stderr, f"^{PROGRAM}: warning: .*{warning}.*\n$"
                         if warning else "^$")
        return done.stdout

    def refuse(self, reason, *arguments, status=1, **options):
        """Has nothing done, for a reason that is told in a line."""
        before = self.snapshot()
        done = self.call(*arguments, **options)
        self.assertEqual((done.returncode, done.stdout), (status, ""), done.stderr)
        self.assertRegex(done.stderr.splitlines()[0], f"^{PROGRAM}: .*{reason}")
        self.assertEqual(self.snapshot(), before)
        return done.stderr

    def snapshot(self):
        """Everything in the data directory, but for directories that are there to be filled."""
        return {str(path): os.readlink(path) if path.is_symlink() else
                path.read_bytes() if path.is_file() else path.lstat().st_mode
                for path in sorted(self.data.rglob("*"))
                if path.is_symlink() or not path.is_dir()}

    def pair(self):
        return tuple(file.read_bytes() if file.exists() else None
                     for file in (self.key, self.certificate))

    def openssl(self, *arguments):
        return run("openssl", *arguments, env=self.environment)

    def x509(self, *arguments):
        return self.openssl("x509", "-in", self.certificate, "-noout", *arguments)

    def init(self):
        """A first Init of a process."""
        self.assertIn("ready", run(BUILD / "bin" / "minimal_host", BUILD / "lib" / "libqvsslinit.so",
                                   env=self.environment))

    def bring(self, name, *arguments, days=30):
        """Files of a pair that somebody brings."""
        key, certificate = self.root / f"{name}.key", self.root / f"{name}.cer"
        run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
            "-nodes", "-subj", f"/CN={name}", "-addext", f"subjectAltName=DNS:{name}", "-days",
            str(days), "-keyout", key, "-out", certificate, *arguments)
        return key, certificate

    def expect_good(self, kind, usage):
        text = self.x509("-text")
        for expected in ("Version: 3 (0x2)", "SHA256WithRSA" if "Modulus" in kind else "-SHA256", kind,
                         "Basic Constraints: critical\n                CA:FALSE\n",
                         f"Key Usage: critical\n                {usage}\n",
                         "Extended Key Usage: \n                TLS Web Server Authentication\n",
                         "X509v3 Subject Key Identifier:", "X509v3 Authority Key Identifier:"):
            self.assertIn(expected.lower(), text.lower())
        self.assertEqual(self.x509("-pubkey"), self.openssl("pkey", "-in", self.key, "-pubout"))
        self.assertTrue(self.key.read_text().startswith("-----BEGIN PRIVATE KEY-----\n"))
        self.openssl("verify", "-x509_strict", "-purpose", "sslserver", "-CAfile", self.certificate,
                     self.certificate)

    def expect_good_rsa(self, bits):
        self.expect_good(f"({bits} bit)\n                Modulus:",
                         "Digital Signature, Key Encipherment")

    def lie_there(self, key="old key\n", certificate="old certificate\n"):
        """A pair of which nobody asks whether it is one."""
        self.pairs.mkdir(mode=0o700, parents=True, exist_ok=True)
        self.store.chmod(0o700)
        for file, text in ((self.key, key), (self.certificate, certificate)):
            if text is not None:
                file.write_text(text)


class CertNewPair(Site):
    def names(self):
        return self.x509("-ext", "subjectAltName").splitlines()[1].strip()

    def subject(self):
        return self.x509("-subject", "-nameopt", "RFC2253").strip()

    def test_is_what_a_site_wants_with_other_kinds_of_keys(self):
        self.make("--key", "rsa2048")
        self.expect_good_rsa(2048)
        self.make("--replace", "--key", "p256")
        self.expect_good("NIST CURVE: P-256", "Digital Signature")

    def test_has_a_positive_serial_number_of_20_octets_by_chance(self):
        serials = set()
        for _ in range(4):
            self.make("--replace")
            serials.add(self.x509("-serial").strip())
        self.assertEqual(len(serials), 4)
        for serial in serials:
            self.assertRegex(serial, "^serial=[4-7][0-9A-F]{39}$")

    def test_names_this_host_and_the_loopback_unless_told_otherwise(self):
        self.make(staged={"QVTEST_HOST_NAME": "web.example"})
        self.assertEqual(self.names(), "DNS:web.example, DNS:localhost, IP Address:127.0.0.1, "
                                       "IP Address:0:0:0:0:0:0:0:1")
        self.assertEqual(self.subject(),
                         "subject=CN=web.example,O=Self-signed by qvsslinit-cert")
        self.assertEqual(self.x509("-issuer", "-nameopt", "RFC2253").replace("issuer", "subject"),
                         self.subject() + "\n")
        self.make("--replace", "--host-name", "localhost")
        self.assertEqual(self.names(), "DNS:localhost, IP Address:127.0.0.1, "
                                       "IP Address:0:0:0:0:0:0:0:1")

    def test_names_only_those_given_each_once(self):
        page = self.make("--address", "2001:db8::7", "--name", "www.example.org", "--address",
                         "192.0.2.7", "--name", "*.Example.org", "--name", "WWW.example.org",
                         "--address", "2001:DB8:0::7", "--name", "my_host")
        self.assertEqual(self.names(), "DNS:www.example.org, DNS:*.Example.org, DNS:my_host, "
                                       "IP Address:2001:DB8:0:0:0:0:0:7, IP Address:192.0.2.7")
        self.assertIn("\nnames: www.example.org, *.Example.org, my_host, 2001:db8::7, 192.0.2.7\n",
                      page)
        self.make("--replace", "--address", "192.0.2.7", "--address", "192.0.2.8")
        self.assertEqual(self.names(), "IP Address:192.0.2.7, IP Address:192.0.2.8")
        self.assertIn("CN=192.0.2.7", self.subject())

    def test_leaves_a_long_host_name_out_of_the_common_name_and_cuts_none(self):
        for length, has_common_name in ((64, True), (65, False), (253, False)):
            name = ".".join(["a" * 50] * 5)[:length - 2] + ".b"
            self.assertEqual(len(name), length)
            self.make("--replace", "--host-name", name)
            self.assertTrue(self.names().startswith(f"DNS:{name}, DNS:localhost, "))
            self.assertEqual("CN=" + name in self.subject(), has_common_name)
            self.assertEqual("CN=" in self.subject(), has_common_name)

    def test_is_valid_from_an_hour_ago_for_as_many_days_as_wanted(self):
        for days in (365, 1, 3650):
            before = int(time.time())
            self.make("--replace", *(() if days == 365 else ("--days", str(days))))
            after = int(time.time())
            begin, end = (ssl.cert_time_to_seconds(text) for text in
                          re.findall("=(.*)", self.x509("-startdate", "-enddate")))
            self.assertTrue(before <= begin + 3600 <= after)
            self.assertTrue(before <= end - 86400 * days <= after)

    def test_is_described_as_it_is(self):
        page = self.make("--name", "www.example.org")
        fingerprint = self.x509("-fingerprint", "-sha256").strip().split("=")[1]
        begin, end = re.findall("=(.*)", self.x509("-dates", "-dateopt", "iso_8601"))
        self.assertEqual(page, f"key: EC of 256 bits\nnames: www.example.org\n"
                         f"valid: {begin.replace(' ', 'T')} to {end.replace(' ', 'T')}\n"
                         f"SHA-256 fingerprint: {fingerprint}\n"
                         f"It is in place as '{self.key}' and '{self.certificate}'. "
                         "Restart the server to have it used.\n")

    def test_is_refused_to_a_host_whose_name_is_none(self):
        for name in ("bad host", "", "(none)", "1.2.3.4"):
            self.refuse("The system calls this host .*--host-name",
                        staged={"QVTEST_HOST_NAME": name})


class CertCommandLine(Site):
    def test_that_makes_no_sense_is_status_2_and_does_nothing(self):
        names = ["a b", "ä.example", "*", "*.com", "w*.example.org", "www.*.org", "a..b", ".a", "a.",
                 "-a", "a-", "1.2.3.4", "::1", "a/b", "a,DNS:b", "a" * 64, ".".join(["a" * 50] * 5)]
        for arguments in (*(["--name", name] for name in names), ["--host-name", "a b"],
                          ["--address", "localhost"], ["--address", "1.2.3"],
                          ["--address", "fe80::1%eth0"], ["--address", ""], ["--key", "rsa"],
                          ["--key", "rsa1024"], ["--days", "0"], ["--days", "3651"],
                          ["--days", "1e3"], ["--days", " 1"], ["--days", ""], ["--wait", "61"],
                          ["--wait", "-1"], ["stray"], ["--import"], ["--import", "a"],
                          ["--import", "a", "b", "c"], ["--import", "", "b"],
                          ["--import", "a", "b", "--days", "3"],
                          ["--import", "a", "b", "--name", "c"],
                          ["--name", "a", "--host-name", "b"], ["--host-name", "*.example.org"],
                          ["--print-paths", "--import", "a", "b"], ["--print-paths", "a"],
                          ["--print-paths", "--replace"], ["--wait", "1", "--print-paths"]):
            with self.subTest(arguments=arguments):
                error = self.refuse("", *arguments, status=2)
                self.assertTrue(error.endswith(f"\nTry '{PROGRAM} --help'.\n"), error)
        done = self.call("--frobnicate")
        self.assertEqual((done.returncode, done.stdout), (2, ""))

    def test_says_of_an_address_that_is_given_as_a_name_how_to_give_it(self):
        self.assertIn("--address", self.refuse("", "--name", "192.0.2.7", status=2))

    def test_asks_for_help_and_version(self):
        project = re.search(r"project\(qvsslinit VERSION (\S+)",
                            (SOURCES / "CMakeLists.txt").read_text()).group(1)
        self.assertEqual(run(CERT, "--version"), f"{PROGRAM} {project}\n")
        self.assertTrue(run(CERT, "--help").startswith(f"usage: {PROGRAM} "))

    def test_asks_for_the_paths_alone(self):
        self.assertEqual(run(CERT, "--print-paths", env=self.environment),
                         f"{self.key}\n{self.certificate}\n")
        self.assertEqual(os.listdir(self.data), [])
        del self.environment["QVPUBAPPDATADIR"]
        self.assertIn("/var/lib/kestrix/certstore/server_certs/server_0.key\n",
                      run(CERT, "--print-paths", env=self.environment))

    def test_output_that_nobody_reads_is_status_1(self):
        end, closed = os.pipe()
        os.close(end)
        done = subprocess.run([CERT, "--print-paths"], stdout=closed, stderr=subprocess.PIPE,
                              env=self.environment, text=True, timeout=60, check=False)
        os.close(closed)
        self.assertEqual(done.returncode, 1)
        self.assertIn(os.strerror(errno.EPIPE), done.stderr)

    def test_output_that_goes_nowhere_is_status_1(self):
        with open("/dev/full", "w") as full:
            done = subprocess.run([CERT, "--print-paths"], stdout=full, stderr=subprocess.PIPE,
                                  env=self.environment, text=True, timeout=60, check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn(os.strerror(errno.ENOSPC), done.stderr)


class CertPlace(Site):
    def mode(self, path):
        return stat.S_IMODE(path.lstat().st_mode)

    def test_has_the_same_modes_whatever_the_umask(self):
        self.root.chmod(0o755)
        self.data.chmod(0o777)
        for umask in (0, 0o077, 0o777):
            self.make(preexec_fn=lambda mask=umask: os.umask(mask), **self.nobody())
            self.assertEqual((self.mode(self.key), self.mode(self.certificate)), (0o600, 0o644))
            self.assertEqual(sorted(path.name for path in self.store.iterdir()),
                             ["open_csrs", "server_certs", "temp"])
            for path in (self.store, *self.store.iterdir()):
                self.assertEqual(self.mode(path), 0o700)
            shutil.rmtree(self.store)

    def test_that_is_taken_or_half_taken_is_left_alone_unless_told_to_replace(self):
        for lying in ({}, {"key": None}, {"certificate": None}):
            self.lie_there(**lying)
            self.refuse("is there already: with --replace", "--key", "p256")
            self.make("--replace")
            self.assertEqual(self.x509("-pubkey"), self.openssl("pkey", "-in", self.key, "-pubout"))
            self.assertEqual(sorted(os.listdir(self.pairs)), ["server_0.cer", "server_0.key"])
            self.key.unlink()
            self.certificate.unlink()

    def nobody(self):
        """How to start the program as a user without privileges, where this one has them: a copy of it,
        for the build tree may be closed to others."""
        if os.geteuid():
            return {}
        copy = shutil.copy(CERT, self.root / "copy")
        return {"executable": copy, "user": NOBODY, "group": NOBODY, "extra_groups": []}

    def test_keeps_what_else_lies_there(self):
        self.lie_there()
        (self.pairs / "server_1.key").write_text("another")
        self.make("--replace")
        self.assertEqual((self.pairs / "server_1.key").read_text(), "another")

    def test_with_links_gets_files_in_their_place_and_leaves_what_they_lead_to(self):
        self.pairs.mkdir(mode=0o700, parents=True)
        elsewhere = self.root / "elsewhere"
        elsewhere.write_text("somebody's\n")
        self.key.symlink_to(elsewhere)
        self.certificate.symlink_to("nowhere")
        self.refuse("is there already", "--key", "p256")
        done = self.call("--replace", "--key", "p256")
        self.assertEqual(done.returncode, 0)
        for target in (elsewhere, "nowhere"):
            self.assertIn(f"is a link, which is replaced; what it led to, '{target}', stays",
                          done.stderr)
        self.assertEqual(elsewhere.read_text(), "somebody's\n")
        self.assertTrue(stat.S_ISREG(self.key.lstat().st_mode))
        self.assertTrue(stat.S_ISREG(self.certificate.lstat().st_mode))

    def test_that_is_no_file_is_refused(self):
        self.pairs.mkdir(parents=True)
        for file in (self.key, self.certificate):
            file.mkdir()
            self.refuse("is a directory: move it away", "--replace", "--key", "p256")
            file.rmdir()
            os.mkfifo(file)
            self.refuse("is a pipe: move it away", "--replace", "--key", "p256")
            file.unlink()

    def test_behind_a_link_is_refused(self):
        away = self.root / "away"
        for name in (self.store, self.pairs):
            away.mkdir()
            name.symlink_to(away)
            self.refuse("is a symbolic link, which is not followed", "--key", "p256")
            self.assertEqual(os.listdir(away), [])
            name.unlink()
            away.rmdir()
            self.store.mkdir(mode=0o700, exist_ok=True)

    def test_in_a_data_directory_that_is_missing_is_refused(self):
        self.data.rmdir()
        self.refuse("which is to hold the store, is missing: make the directory", "--key", "p256")
        self.assertFalse(self.data.exists())

    def test_that_the_library_would_not_look_at_is_refused(self):
        for value, reason in (("data", "no absolute path"), ("", "no absolute path")):
            self.environment["QVPUBAPPDATADIR"] = value
            self.refuse(reason, "--key", "p256")
            self.refuse(reason, "--print-paths")
        self.environment |= {"QVPUBAPPDATADIR": f"{self.data}/dätä", "LC_ALL": "C"}
        self.refuse("cannot be read in this locale", "--key", "p256")

    @unittest.skipUnless(os.geteuid() == 0, "only root can lend the rights of another user")
    def test_that_a_set_user_id_copy_would_not_look_at_is_refused(self):
        copy = self.root / "lent"
        shutil.copy(CERT, copy)
        if os.statvfs(copy).f_flag & os.ST_NOSUID:
            self.skipTest(f"{self.root} is mounted without set-user-ID programs")
        self.give(copy)
        copy.chmod(0o4755)
        done = subprocess.run([copy, "--print-paths"], env=self.environment, capture_output=True,
                              text=True, timeout=60, check=False)
        self.assertEqual((done.returncode, done.stdout), (1, ""))
        self.assertIn("counts for nothing with the rights of another user", done.stderr)
        self.assertIn("the store is '/var/lib/kestrix/certstore'", done.stderr)

    def test_where_this_user_may_not_write_is_refused(self):
        self.root.chmod(0o755)
        options = self.nobody()
        self.data.chmod(0o555)
        advice = ": run this as the user that the server runs as, or as root$"
        owner = run("stat", "-c", "%U:%G", self.data).strip()
        self.refuse(f"Cannot make the directory '{self.store}': Permission denied "
                    rf"\('{self.data}' has mode 0555, owner {owner}\){advice}", "--key", "p256",
                    **options)
        self.data.chmod(0o777)
        self.make(**options)
        self.store.chmod(0o700)
        self.pairs.chmod(0o500)
        owner = run("stat", "-c", "%U:%G", self.pairs).strip()
        self.refuse(f"Cannot make the directory '{self.pairs}/server_0.replacing': Permission denied "
                    rf"\('{self.pairs}' has mode 0500, owner {owner}\){advice}", "--key", "p256",
                    "--replace", **options)

    def test_that_is_no_directory_is_refused_for_that_alone(self):
        self.store.write_text("")
        self.refuse(f"Cannot enter '{self.store}': Not a directory$", "--key", "p256")

    def test_that_this_user_may_not_enter_is_refused_with_its_owner_and_advice(self):
        self.root.chmod(0o755)
        options = self.nobody()
        self.data.chmod(0o777)
        self.make(**options)
        owner = run("stat", "-c", "%U:%G", self.pairs).strip()
        for closed in (self.pairs, self.store, self.data):
            closed.chmod(0o000)
            if closed == self.data:
                owner = run("stat", "-c", "%U:%G", self.data).strip()
            self.addCleanup(closed.chmod, 0o700)
            done = self.call("--key", "p256", **options)
            self.assertEqual((done.returncode, done.stderr),
                             (1, f"{PROGRAM}: Cannot enter '{closed}': Permission denied (mode 0000, "
                                 f"owner {owner}): run this as the user that the server runs as, or "
                                 "as root\n"))

    @unittest.skipUnless(os.geteuid() == 0, "only root can give files to others")
    def test_gets_the_owner_of_its_directory_from_root(self):
        self.root.chmod(0o755)
        os.chown(self.data, NOBODY, NOBODY)
        self.make()
        for path in (self.store, self.pairs, self.key, self.certificate):
            self.assertEqual((path.stat().st_uid, path.stat().st_gid), (NOBODY, NOBODY), path)

    def give(self, *paths):
        for path in paths:
            os.chown(path, NOBODY, NOBODY, follow_symlinks=False)

    @unittest.skipUnless(os.geteuid() == 0, "only root can give files to others")
    def test_gets_the_owner_of_the_first_directory_that_is_not_root_s_from_root(self):
        self.root.chmod(0o755)
        for given in (self.store, self.pairs):
            given.mkdir(mode=0o700, parents=True)
            self.give(given)
            self.store.chmod(0o711)
            self.make()
            for path in given.rglob("*"):
                self.assertEqual((path.stat().st_uid, path.stat().st_gid), (NOBODY, NOBODY), path)
            shutil.rmtree(self.store)

    @unittest.skipUnless(os.geteuid() == 0, "only root has rights to lend")
    def test_of_another_user_does_not_have_root_touch_the_files_of_others(self):
        others = self.root / "others"
        others.mkdir(mode=0o700)
        for name in ("server_0.key", "server_0.cer"):
            (others / name).write_text(f"root's {name}")
        before = {path: path.read_text() for path in others.iterdir()}
        workshop = self.pairs / "server_0.replacing"
        for arguments in ((), ("--replace",)):
            for names in (("pair",), ("pair", "old"), ("old", "new"), ()):
                self.pairs.mkdir(mode=0o700, parents=True)
                if names:
                    workshop.mkdir(mode=0o700)
                else:
                    workshop.symlink_to(others)
                for name in names:
                    (workshop / name).symlink_to(others)
                for file in (self.key, self.certificate):
                    file.symlink_to(f"server_0.replacing/pair/{file.name}")
                self.give(self.store, self.pairs, self.key, self.certificate, workshop,
                          *(workshop / name for name in names))
                with self.subTest(arguments=arguments, names=names):
                    self.call("--key", "p256", *arguments)
                    self.assertEqual({path: path.read_text() for path in others.iterdir()}, before)
                    self.assertEqual(others.stat().st_uid, 0)
                shutil.rmtree(self.store)

    @unittest.skipUnless(os.geteuid() == 0, "only root has rights to give up")
    def test_of_another_user_is_not_touched_where_root_cannot_become_that_user(self):
        self.lie_there()
        self.give(self.pairs, self.store)
        for call in ("setgroups", "setegid", "seteuid"):
            self.refuse(f"Cannot become user {NOBODY}, .*: {os.strerror(errno.EPERM)}", "--replace",
                        "--key", "p256", staged={"QVTEST_REFUSED": call})

    @unittest.skipUnless(os.geteuid() == 0, "only root can make a store that is another's in part")
    def test_of_root_in_a_directory_of_another_user_is_refused_with_advice(self):
        self.lie_there()
        self.give(self.data)
        self.refuse(f"Cannot enter '{self.store}' as user 65534, who owns the directory that holds it; "
                    r"give that user both, with chown -R: Permission denied \(mode 0700, owner \S+\)$",
                    "--replace", "--key", "p256")

    def test_where_something_else_bears_the_name_that_is_needed_for_a_time_is_refused(self):
        self.lie_there()
        workshop = self.pairs / "server_0.replacing"
        elsewhere = self.root / "elsewhere"
        elsewhere.mkdir()
        for make, reason in ((lambda: workshop.write_text("x"), "is a regular file: move it away"),
                             (lambda: workshop.symlink_to("nowhere"), "is a link that leads nowhere: move"),
                             (lambda: workshop.symlink_to(elsewhere), "is a link: move it away")):
            make()
            self.refuse(f"'server_0.replacing' {reason}", "--replace", "--key", "p256")
            workshop.unlink()
        workshop.mkdir()
        for target in ("../..", "new/"):
            (workshop / "pair").symlink_to(target)
            self.refuse("pair' leads to neither pair: move 'server_0.replacing' away", "--key", "p256")
            (workshop / "pair").unlink()
        (workshop / "pair").mkdir()
        self.refuse("pair' leads to neither pair: move 'server_0.replacing' away", "--key", "p256")
        if os.geteuid() == 0:
            self.give(workshop)
            self.refuse("'server_0.replacing' belongs to .*: move it away", "--key", "p256")

    def test_that_another_process_works_on_is_waited_for_and_not_for_ever(self):
        self.store.mkdir(mode=0o700)
        lock = os.open(self.store, os.O_RDONLY)
        self.addCleanup(os.close, lock)
        fcntl.flock(lock, fcntl.LOCK_EX)
        self.refuse("is locked by another process, after 0 seconds still", "--wait", "0", "--key",
                    "p256")
        waiting = subprocess.Popen([CERT, "--key", "p256", "--wait", "60"], env=self.environment,
                                   stdout=subprocess.DEVNULL)
        while not self.is_waiting(waiting.pid):
            self.assertIsNone(waiting.poll())
        self.assertFalse(self.pairs.exists())
        fcntl.flock(lock, fcntl.LOCK_UN)
        self.assertEqual(waiting.wait(timeout=60), 0)
        self.assertTrue(self.key.exists())

    def is_waiting(self, pid):
        """Whether the process stands in the store and has it open."""
        try:
            return os.readlink(f"/proc/{pid}/cwd") == str(self.store)
        except OSError:
            return False


class CertImport(Site):
    def test_puts_the_pair_in_place(self):
        key, certificate = self.bring("site")
        page = self.make("--import", key, certificate)
        self.assertEqual(self.certificate.read_bytes(), certificate.read_bytes())
        self.assertEqual(self.openssl("pkey", "-in", self.key), self.openssl("pkey", "-in", key))
        self.assertIn("\nnames: site\n", page)

    def test_takes_keys_of_other_kinds_and_forms(self):
        self.openssl("req", "-x509", "-newkey", "ed25519", "-nodes", "-subj", "/CN=ed", "-addext",
                     "subjectAltName=DNS:ed", "-keyout", self.root / "ed.key", "-out",
                     self.root / "ed.cer")
        self.make("--import", "ed.key", "ed.cer")
        key, certificate = self.bring("old")
        sec1 = self.root / "sec1.key"
        self.openssl("pkey", "-traditional", "-in", key, "-out", sec1)
        self.assertIn("BEGIN EC PRIVATE KEY", sec1.read_text())
        self.make("--import", "--replace", sec1, certificate)
        self.assertEqual(self.certificate.read_bytes(), certificate.read_bytes())

    def sign(self, name, *arguments, key=None):
        """A certificate of a signer's for the public half of key, and that signer's own behind it."""
        signer, root = self.bring("signer")
        own, request = self.bring(name)[0], self.root / "request"
        public, certificate = self.root / "public", self.root / f"{name}.cer"
        extensions = self.root / "extensions"
        extensions.write_text(f"subjectAltName=DNS:{name}\nextendedKeyUsage=" +
                              ("clientAuth\n" if name == "client" else "serverAuth\n"))
        self.openssl("pkey", "-in", key or own, "-pubout", "-out", public)
        self.openssl("req", "-new", "-key", own, "-subj", f"/CN={name}", "-out", request)
        self.openssl("x509", "-req", "-in", request, "-force_pubkey", public, "-CA", root, "-CAkey",
                     signer, "-CAcreateserial", "-extfile", extensions, "-out", certificate,
                     *arguments)
        certificate.write_text(certificate.read_text() + root.read_text())
        return key or own, certificate

    def test_keeps_the_certificates_of_signers_and_nothing_else(self):
        key, certificate = self.sign("site")
        whole = self.root / "whole.cer"
        whole.write_text("A word.\n" + key.read_text() + certificate.read_text() + "Another.\n")
        self.make("--import", key, whole)
        self.assertEqual(self.certificate.read_text(), certificate.read_text())

    def test_refuses_a_key_whose_public_half_alone_belongs_to_the_certificate(self):
        key, certificate = self.bring("site")
        other, _ = self.bring("other")
        mixed, theirs = (ssl.PEM_cert_to_DER_cert(re.sub(
            "EC PRIVATE KEY", "CERTIFICATE", self.openssl("pkey", "-traditional", "-in", file)))
            for file in (key, other))
        # SEQUENCE, version, OCTET STRING of 32 octets, and then the public half.
        self.assertEqual(mixed[:7], bytes.fromhex("30770201010420"))
        key.write_text(re.sub("CERTIFICATE", "EC PRIVATE KEY", ssl.DER_cert_to_PEM_cert(
            mixed[:7] + theirs[7:39] + mixed[39:])))
        self.refuse("No TLS server can serve with this pair: ", "--import", key, certificate)

    def test_refuses_a_key_that_cannot_sign(self):
        key = self.root / "agreement.key"
        self.openssl("genpkey", "-algorithm", "x25519", "-out", key)
        self.refuse("No TLS server can serve with this pair: ", "--import",
                    *self.sign("site", key=key))

    def test_warns_of_what_servers_or_clients_may_refuse(self):
        self.make("--import", *self.sign("old", "-sha1"),
                  warning="a server may not start with this pair: .*md too weak")
        self.make("--replace", "--import", *self.sign("client"), warning="for another use")
        key, certificate = self.sign("site")
        lone, signer = certificate.read_text().split("-----END CERTIFICATE-----\n", 1)
        lone += "-----END CERTIFICATE-----\n"
        for chain, number in ((lone + self.bring("other")[1].read_text(), 2), (lone + lone, 2),
                              (lone + signer + signer, 3)):
            certificate.write_text(chain)
            self.make("--replace", "--import", key, certificate,
                      warning=f"certificate {number} is not that of the signer")

    def test_refuses_what_does_not_match(self):
        key, certificate = self.bring("site")
        other, signer = self.bring("other")
        self.refuse("is not the key of", "--import", other, certificate)
        chain = self.root / "chain.cer"
        chain.write_text(signer.read_text() + certificate.read_text())
        self.refuse("belongs to certificate 2 of .*: put that first", "--import", key, chain)

    def test_refuses_an_encrypted_key_and_asks_nobody(self):
        key, certificate = self.bring("site")
        for form in ([], ["-traditional"]):
            locked = self.root / "locked.key"
            self.openssl("pkey", "-in", key, "-aes256", "-passout", "pass:secret", *form, "-out",
                         locked)
            self.refuse("wants a pass phrase", "--import", locked, certificate,
                        stdin=subprocess.DEVNULL)

    def test_refuses_what_is_no_key_and_no_certificate(self):
        key, certificate = self.bring("site")
        cut = self.root / "cut"
        lines = certificate.read_text().splitlines(True)
        for first, second, reason in (
                (certificate, certificate, "holds no private key"), (key, key, "no certificate"),
                (self.root / "missing", certificate, "is missing"),
                (key, self.root / "missing", "is missing"),
                (self.root, certificate, "is a directory"), (key, "/dev/zero", "is a device"),
                (key, cut, "certificate 2 is broken")):
            cut.write_text("".join(lines + lines[:3] + lines[-1:]))
            self.refuse(reason, "--import", first, second)
        cut.write_text("-" * (1 << 20) + "\n")
        self.refuse("more than 1 MiB", "--import", key, cut)

    def test_refuses_a_pipe_that_nobody_writes_to(self):
        key, certificate = self.bring("site")
        pipe = self.root / "pipe"
        os.mkfifo(pipe)
        self.refuse("is a pipe", "--import", pipe, certificate)
        self.refuse("is a pipe", "--import", key, pipe)

    def test_warns_of_what_is_unwise(self):
        def dated(begin, end):
            key, certificate = self.bring("site")
            request = self.root / "request"
            settings = self.root / "ca.cnf"
            settings.write_text(f"[ca]\ndefault_ca=d\n[d]\ndatabase={self.root}/index\n"
                                f"serial={self.root}/serial\nnew_certs_dir={self.root}\n"
                                "default_md=sha256\npolicy=p\nx509_extensions=e\n"
                                "[p]\ncommonName=supplied\n[e]\nsubjectAltName=DNS:site\n")
            (self.root / "index").write_text("")
            (self.root / "serial").write_text("01\n")
            self.openssl("req", "-new", "-key", key, "-subj", "/CN=site", "-out", request)
            self.openssl("ca", "-batch", "-config", settings, "-selfsign", "-keyfile", key, "-in",
                         request, "-notext", "-startdate", begin, "-enddate", end, "-out",
                         certificate)
            return key, certificate
        self.make("--import", *dated("20010203040506Z", "20020203040506Z"),
                  warning="expired on 2002-02-03T04:05:06Z")
        self.make("--replace", "--import", *dated("20480203040506Z", "20550203040506Z"),
                  warning="not valid before 2048-02-03T04:05:06Z")
        weak = self.root / "weak.key"
        nameless = self.root / "weak.cer"
        self.openssl("req", "-x509", "-newkey", "rsa:1024", "-nodes", "-subj", "/CN=weak", "-addext",
                     "subjectAltName=DNS:weak", "-keyout", weak, "-out", nameless)
        self.make("--replace", "--import", weak, nameless,
                  warning="a server may not start with this pair: .*key too small")
        self.openssl("req", "-x509", "-newkey", "ed25519", "-nodes", "-subj", "/CN=weak",
                     "-keyout", weak, "-out", nameless)
        self.make("--replace", "--import", weak, nameless, warning="no subjectAltName")


class CertInterruption(Site):
    """Runs that end, or fail, at each of the steps by which a pair gets to its place."""

    made = None

    def setUp(self):
        super().setUp()
        self.log = self.root / "log"
        self.new = self.new_pair()
        for name, contents in zip(("new.key", "new.cer"), self.new):
            (self.root / name).write_bytes(contents)

    def new_pair(self):
        """The pair that is to be put in place, as it is there then; the same for all tests."""
        kind = type(self)
        if kind.made is None:
            self.make("--import", *self.bring("new"))
            kind.made = self.pair()
            shutil.rmtree(self.store)
        return kind.made

    def calls(self, *names):
        """The calls of the last run, or those of these names: the name, and what it was about."""
        lines = [tuple(line.split(" ", 1)) for line in self.log.read_text().splitlines()]
        return [line for line in lines if not names or line[0] in names]

    def stage(self, what, number, refused=""):
        self.log.write_text("")
        return self.call("--replace", "--import", "new.key", "new.cer",
                         staged={"QVTEST_STAGE": f"{what}:{number}", "QVTEST_REFUSED": refused,
                                 "QVTEST_LOG": str(self.log)})

    def start(self, is_fresh=False, lying=None):
        shutil.rmtree(self.store, ignore_errors=True)
        if not is_fresh:
            self.lie_there(**(lying or {}))
        self.old = self.pair()

    def steps(self, what, is_fresh=False, stride=1, first=1, refused="", lying=None):
        """The run that each step was spoilt for, up to the first in which none was; or of so many one."""
        names = []
        for number in range(first, 200, stride):
            self.start(is_fresh, lying)
            done = self.stage(what, number, refused)
            calls = [name for name, _ in self.calls()]
            if len(calls) < number:
                self.assertGreater(number, 20)
                self.assertGreater(len(names), (20 if first == 1 else 5) // stride)
                return
            names.append(calls[number - 1])
            with self.subTest(number=number, call=names[-1]):
                yield done, names[-1]
        self.fail("there is no end to it")

    def expect_nothing_left(self):
        left = sorted(os.listdir(self.pairs)) if self.pairs.exists() else []
        self.assertLessEqual(set(left), {"server_0.key", "server_0.cer"})
        for name in left:
            self.assertTrue(stat.S_ISREG((self.pairs / name).lstat().st_mode), name)

    def expect_next_run_to_clear_up(self):
        before = self.pair()
        done = self.call("--key", "p256")
        self.assertEqual(done.returncode, 1)
        self.assertIn("is there already", done.stderr)
        self.assertEqual(self.pair(), before)
        self.expect_nothing_left()
        return "an earlier run was interrupted" in done.stderr

    def test_by_a_kill_leaves_a_pair_that_matches_and_that_the_next_run_makes_files_of(self):
        found = []
        behind_links = 0
        for done, _ in self.steps("kill"):
            self.assertEqual(done.returncode, -signal.SIGKILL)
            found.append(self.pair())
            self.assertIn(found[-1], (self.old, self.new))
            behind_links += self.expect_next_run_to_clear_up()
        self.assertGreater(found.count(self.old), 20)
        self.assertGreater(found.count(self.new), 5)
        self.assertEqual(found, sorted(found, key=lambda pair: pair == self.new))
        self.assertGreater(behind_links, 5)

    def test_by_a_kill_leaves_a_pair_that_init_keeps(self):
        for _ in self.steps("kill", stride=3):
            if not self.key.is_symlink():
                continue
            before = self.snapshot()
            self.init()
            self.assertEqual(self.snapshot(), before)

    def test_of_the_first_run_by_a_kill_leaves_at_most_a_key_or_the_pair(self):
        found = set()
        for _ in self.steps("kill", is_fresh=True):
            found.add(self.pair())
            if self.pairs.exists():
                self.make("--replace", "--import", "new.key", "new.cer")
                self.assertEqual(self.pair(), self.new)
                self.expect_nothing_left()
        self.assertEqual(found, {(None, None), (self.new[0], None), self.new})

    def test_by_a_signal_waits_for_the_end_of_the_move(self):
        turn = self.number_of("rename", 4)
        for name, number in (("hup", signal.SIGHUP), ("int", signal.SIGINT), ("quit", signal.SIGQUIT)):
            self.start()
            self.assertEqual(self.stage(name, turn).returncode, -number)
            self.assertEqual(self.pair(), self.new)
            self.expect_nothing_left()
        for done, _ in self.steps("term", stride=3):
            self.assertEqual(done.returncode, -signal.SIGTERM)
            self.assertIn(self.pair(), (self.old, self.new))
            self.expect_nothing_left()

    def test_by_a_signal_waits_for_the_end_of_what_an_earlier_run_left_too(self):
        turn = self.number_of("rename", 4)
        for number in range(20, 40, 2):
            self.start()
            self.stage("kill", turn)
            self.stage("term", number)
            self.assertIn(self.pair(), (self.old, self.new))
            self.expect_nothing_left()

    def test_keeps_other_runs_away_until_the_end_of_the_move(self):
        turn = self.number_of("rename", 5)
        self.start()
        stopped = subprocess.Popen(
            [CERT, "--replace", "--import", "new.key", "new.cer"], cwd=self.root,
            stdout=subprocess.DEVNULL,
            env=self.environment | {"LD_PRELOAD": str(STAGED_CALLS), "QVTEST_STAGE": f"stop:{turn}"})
        self.assertTrue(os.WIFSTOPPED(os.waitpid(stopped.pid, os.WUNTRACED)[1]))
        try:
            self.refuse("is locked by another process", "--replace", "--key", "p256", "--wait", "0")
        finally:
            stopped.send_signal(signal.SIGCONT)
            self.assertEqual(stopped.wait(timeout=60), 0)
        self.assertEqual(self.pair(), self.new)
        self.expect_nothing_left()

    def test_by_a_failure_is_told_and_leaves_the_old_pair_or_the_new_one(self):
        outcomes = set()
        for done, _ in self.steps(errno.EIO):
            is_new = self.pair() == self.new
            if done.returncode == 0:
                self.assertTrue(is_new)
            else:
                self.assertEqual(done.returncode, 1)
                self.assertRegex(done.stderr, f"{PROGRAM}: .*{os.strerror(errno.EIO)}")
                self.assertIn(self.pair(), (self.old, self.new))
                self.assertEqual("The new pair is in its place" in done.stderr, is_new)
                if is_new:
                    self.expect_next_run_to_clear_up()
            self.expect_nothing_left()
            outcomes.add((done.returncode, is_new))
        self.assertEqual(outcomes, {(0, True), (1, False), (1, True)})

    def test_finds_links_of_the_site_and_leaves_them_or_the_new_pair(self):
        texts = {"site.key": "site key\n", "site.cer": "site certificate\n"}
        for number in range(1, 200, 5):
            self.start(is_fresh=True)
            self.pairs.mkdir(mode=0o700, parents=True)
            for name, file in zip(texts, (self.key, self.certificate)):
                (self.data / f"first-{name}").write_text(texts[name])
                (self.data / name).unlink(missing_ok=True)
                (self.data / name).symlink_to(f"first-{name}")
                file.symlink_to(f"../../{name}")
            self.old = self.pair()
            done = self.stage("kill", number)
            self.assertIn(self.pair(), (self.old, self.new))
            if done.returncode == 0:
                break
            kept = self.pair()
            self.call("--key", "p256")
            self.assertEqual(self.pair(), kept)
            if kept == self.old:
                for name in texts:
                    (self.data / name).unlink()
                    (self.data / name).write_text("the next")
                self.assertEqual(self.pair(), (b"the next", b"the next"))
        self.assertEqual(self.pair(), self.new)
        self.assertEqual({name: (self.data / f"first-{name}").read_text() for name in texts}, texts)

    def spoil(self, error, *names):
        """The runs in which one of the calls of these names fails."""
        self.start()
        self.stage(error, 0)
        calls = [name for name, _ in self.calls()]
        self.assertLessEqual(set(names), set(calls))
        for number, call in enumerate(calls, 1):
            if call in names:
                self.start()
                with self.subTest(number=number, call=call):
                    done = self.stage(error, number)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertEqual(self.pair(), self.new)
                    yield done.stderr

    def test_of_a_call_that_can_be_made_again_does_no_harm(self):
        for said in self.spoil(errno.EINTR, "open", "write", "fsync", "rename", "flock", "close"):
            self.assertEqual(said, "")

    def test_of_a_flush_that_the_file_system_does_not_know_does_no_harm(self):
        for said in self.spoil(errno.EINVAL, "fsync"):
            self.assertEqual(said, "")

    def test_of_locking_by_a_file_system_that_knows_none_is_a_warning(self):
        said, *_ = list(self.spoil(errno.EBADF, "flock"))
        self.assertIn("cannot be locked", said)

    def expect_on_disk_in_this_order(self, *expected):
        """Where every line is a step that is flushed, or "> file" for one that is moved there."""
        steps = [f"> {about}" if name == "rename" else os.path.relpath(about, self.pairs)
                 for name, about in self.calls("fsync", "rename")]
        self.assertEqual(steps, [step.replace("=", "server_0.replacing") for step in expected])
        self.assertEqual(self.calls("flock"), [("flock", "lock"), ("flock", "unlock")])
        self.assertEqual([name for name, _ in self.calls("flock", "rename")][-1], "flock")
        self.assertEqual({about for _, about in self.calls("open")}, {"", "new 600"})

    def test_by_a_power_cut_finds_on_the_disk_what_was_done_in_this_order(self):
        self.start()
        for name in ("open_csrs", "temp"):
            (self.store / name).mkdir()
        self.stage("none", 0)
        self.expect_on_disk_in_this_order(
            ".", ".", ".", "=/new/server_0.key", "=/new/server_0.cer", "=/new",
            "=/old", "> =/pair", "=", ".", "> server_0.key", "> server_0.cer", ".",
            "> =/pair", "=", "> server_0.key", "> server_0.cer", ".")

    def test_by_a_power_cut_of_the_first_run_finds_the_key_on_the_disk_before_its_certificate(self):
        self.start(is_fresh=True)
        self.stage("none", 0)
        self.expect_on_disk_in_this_order(
            "../..", "..", "..", "..",
            ".", ".", ".", "=/new/server_0.key", "=/new/server_0.cer", "=/new",
            "=", "> server_0.key", ".", "> server_0.cer", ".", "=", ".")

    def test_where_a_file_can_have_no_second_name_goes_the_same_way_with_a_copy(self):
        self.start()
        turn = self.number_of("rename", 4, "link")
        self.start()
        self.certificate.chmod(0o640)
        self.stage("kill", turn, "link")
        self.assertTrue(self.certificate.is_symlink())
        self.assertEqual(stat.S_IMODE(self.certificate.stat().st_mode), 0o640)
        for what in ("kill", errno.EIO):
            self.expect_either_pair(self.steps(what, stride=2, first=self.number_of("link", 1, "link"),
                                               refused="link"))

    def expect_either_pair(self, steps):
        """Each step leaves the old pair or the new one and nothing else, and some leave the other."""
        found = []
        for done, _ in steps:
            found.append(self.pair())
            self.assertIn(found[-1], (self.old, self.new), done.stderr)
            if done.returncode != 0:
                self.expect_next_run_to_clear_up()
            self.expect_nothing_left()
        self.assertEqual(len(set(found)), 2)

    def number_of(self, name, count, refused=""):
        """Which call of an undisturbed run is the one of this name and number."""
        self.start()
        self.stage("none", 0, refused)
        numbers = [number for number, (call, _) in enumerate(self.calls(), 1) if call == name]
        return numbers[count - 1]

    def test_of_a_replacement_of_a_lone_certificate_leaves_that_or_the_new_pair(self):
        for what in ("kill", errno.EIO):
            self.expect_either_pair(self.steps(what, stride=2 if what == "kill" else 1, first=16,
                                               lying={"key": None}))

    def test_of_each_write_after_a_byte_does_no_harm(self):
        self.start()
        self.assertEqual(self.stage("short", 0).returncode, 0)
        self.assertEqual(len(self.calls("write")), sum(map(len, self.new)))
        self.assertEqual(self.pair(), self.new)

    def test_by_a_full_disk_is_told_and_leaves_the_old_pair(self):
        for size in (0, 10, len(self.new[1]) + 10):
            self.start()
            done = self.call("--replace", "--import", "new.key", "new.cer", preexec_fn=lambda most=size:
                             resource.setrlimit(resource.RLIMIT_FSIZE, (most, most)))
            if size > len(self.new[1]) > len(self.new[0]):
                self.assertEqual(done.returncode, 0)
                continue
            self.assertEqual(done.returncode, 1)
            self.assertIn(os.strerror(errno.EFBIG), done.stderr)
            self.assertEqual(self.pair(), self.old)
            self.expect_nothing_left()


class CertUse(Site):
    def serve(self):
        host = subprocess.Popen([BUILD / "bin" / "https_host", "0",
                                 BUILD / "lib" / "libqvsslinit.so"], text=True,
                                env={**self.environment, "QV_TRACE_CONFIG_DIR": str(self.root)},
                                stdout=subprocess.PIPE)

        def end():
            host.kill()
            host.communicate()
        self.addCleanup(end)
        return int(re.fullmatch(r"listening on https://127\.0\.0\.1:(\d+)/\n",
                                host.stdout.readline()).group(1))

    def greet(self, port, name, trusted):
        """A handshake of a client that verifies, with all settings as they are by default."""
        with socket.create_connection(("127.0.0.1", port), timeout=60) as connection:
            context = ssl.create_default_context(cafile=trusted)
            with context.wrap_socket(connection, server_hostname=name) as secured:
                return secured.getpeercert(binary_form=True)

    def test_by_init_and_a_host_is_accepted_by_clients_and_changes_nothing(self):
        long = ".".join(["a" * 50] * 4)
        for arguments in (["--key", "rsa2048"], ["--key", "p256"], ["--host-name", long]):
            self.make("--replace", *arguments)
            pair = self.pair()
            port = self.serve()
            for name in ("localhost", "127.0.0.1", *([long] if long in arguments else [])):
                self.assertEqual(self.greet(port, name, self.certificate),
                                 ssl.PEM_cert_to_DER_cert(pair[1].decode()))
            with self.assertRaises(ssl.SSLCertVerificationError):
                self.greet(port, "elsewhere.example", self.certificate)
            self.assertEqual(self.pair(), pair)
            self.expect_no_more_than_the_pair()

    def expect_no_more_than_the_pair(self):
        self.assertEqual(sorted(os.listdir(self.pairs)), ["server_0.cer", "server_0.key"])

    def test_in_place_of_the_default_pair_satisfies_the_doctor(self):
        self.init()
        self.make("--replace")
        shutil.copy(BUILD / "bin" / "qvsslinit-doctor", self.root)
        lib = BUILD / "lib" / "libqvsslinit.so"
        page = run(self.root / "qvsslinit-doctor", "--no-init", "--library", lib, cwd=self.root,
                   env={**self.environment, "QV_TRACE_CONFIG_DIR": str(self.root)})
        self.assertIn("'server_certs/server_0.cer' is accepted", page)
        self.assertIn("'server_certs/server_0.key' and its certificate match", page)
        (self.pairs / "server_0.replacing").mkdir()
        page = run(self.root / "qvsslinit-doctor", "--no-init", "--library", lib, cwd=self.root,
                   env={**self.environment, "QV_TRACE_CONFIG_DIR": str(self.root)})
        self.assertIn("server_0.replacing' was left by a qvsslinit-cert", page)


class CertPages(Site):
    manual = SOURCES / "man" / "qvsslinit-cert.8"

    def test_manual_and_help_tell_of_the_same_options(self):
        told = set(re.findall(r"^\.It Fl -([a-z-]+)", self.manual.read_text(), re.M))
        self.assertEqual(told, set(re.findall(r"^  --([a-z-]+)", run(CERT, "--help"), re.M)))
        self.assertGreater(len(told), 8)

    def test_manual_help_and_program_agree_on_numbers(self):
        told = " ".join(run(CERT, "--help").split())
        page = self.manual.read_text()
        for option, least, most, default in (("days", 1, 3650, 365), ("wait", 0, 60, 10)):
            self.assertRegex(told, f"--{option} [^-]*: {least} to {most} \\(default {default}\\)")
            (text,) = re.findall(rf"^\.It Fl -{option} .*\n((?:[^.].*\n)*)", page, re.M)
            self.assertIn(f": {least} to {most}.\nThe default is {default}.\n", text)
            for number in (least - 1, most + 1):
                self.refuse("", f"--{option}", str(number), status=2)
        self.assertIn("rsa3072 (default)", told)
        self.assertIn(".Cm rsa3072\n(the default)", page)
        self.assertIn("The key gets mode 0600 and the certificate mode 0644.", page)
        self.assertRegex(told, "Exit status: 0 [^,]*, 1 refused or failed, 2 the command line makes no sense")
        self.assertRegex(page, r"(?s)EXIT STATUS.*\.It 0\nThe pair is in its place.*\.It 1\nIt was refused, "
                               r"or failed.*\.It 2\nThe command line makes no sense")

    def test_waits_as_long_as_they_say_unless_told_otherwise(self):
        self.store.mkdir(mode=0o700)
        lock = os.open(self.store, os.O_RDONLY)
        self.addCleanup(os.close, lock)
        fcntl.flock(lock, fcntl.LOCK_EX)
        # Time passes at once.
        self.refuse("after 10 seconds still", "--key", "p256", staged={})

    def test_commands_of_the_page_on_the_store_do_what_they_say(self):
        page = (SOURCES / "docs" / "certificate-store.md").read_text()
        commands = re.findall(r"^```sh run\n(.*?)^```", page, re.M | re.S)
        self.assertEqual(len(commands), 3)
        key, certificate = self.bring("site")
        pairs = []
        for command in commands:
            run("bash", "-e", "-c", command, env=self.environment, cwd=self.root)
            pairs.append(self.pair())
            if len(pairs) == 1:
                self.expect_good_rsa(3072)
        self.assertEqual(len(set(pairs)), 3)
        self.assertEqual(pairs[-1][1], certificate.read_bytes())
        self.assertTrue(key.exists())


if __name__ == "__main__":
    unittest.main()
