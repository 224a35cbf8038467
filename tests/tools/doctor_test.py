"""The doctor on installations that are healthy and on ones that are not, run as a person runs it.

usage: doctor_test.py BUILD_DIRECTORY SITE_ENGINE C_COMPILER SOURCES [Class.test]
"""

import datetime
import hashlib
import json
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
SITE_ENGINE = pathlib.Path(sys.argv.pop(1)).resolve()
COMPILER = sys.argv.pop(1)
SOURCES = pathlib.Path(sys.argv.pop(1)).resolve()
sys.dont_write_bytecode = True
sys.path.insert(0, str(SOURCES / "tests" / "tools"))
from commands import run

# What the installations here are made with, whoever runs the tests.
os.umask(0o022)

# A user without privileges, whatever his name is.
NOBODY = 65534
# A user whom the system knows no name of.
NAMELESS = 54321
CRYPTO = "libeay32.dylib"
SSL = "libssleay32.dylib"
FUNCTIONS = re.findall(r"^QV_OPENSSL_FUNCTION\((\w+), (\w+)",
                       (SOURCES / "source" / "OpensslFunctions.def").read_text(), re.M)
DEFAULT_TAGS = "RefCount : 1 : yes\nInitializer : 4 : yes\nCertificate : 5 : no\nCreator : 6 : yes\n"


class Report:
    """What the doctor found, from its JSON."""

    def __init__(self, text):
        self.json = json.loads(text)

    def section(self, name):
        found = [section for section in self.json["sections"] if section["name"] == name]
        return found[0] if found else None

    def facts(self, name):
        return self.section(name)["facts"]

    def texts(self, level, name=None):
        return [finding["text"] for section in self.json["sections"]
                for finding in section["findings"]
                if finding["level"] == level and name in (None, section["name"])]

    def everything(self, level, name=None):
        return "\n".join(self.texts(level, name))


class Site(unittest.TestCase):
    """Each test has an installation of its own, healthy to begin with, in a temporary directory."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="qvsslinit-test-")
        self.addCleanup(folder.cleanup)
        self.root = pathlib.Path(folder.name).resolve()
        self.lib, self.bin, self.data, self.temporary, self.tags, self.current = (
            self.root / name for name in ("lib", "bin", "data", "tmp", "tags", "current"))
        for directory in (self.lib, self.bin, self.data, self.temporary, self.tags, self.current):
            directory.mkdir()
        for name in ("libqvsslinit.so", CRYPTO, SSL):
            shutil.copy(BUILD / "lib" / name, self.lib)
        self.doctor = self.bin / "qvsslinit-doctor"
        shutil.copy(BUILD / "bin" / "qvsslinit-doctor", self.doctor)
        self.library = self.lib / "libqvsslinit.so"
        self.store = self.data / "certstore"
        self.pairs = self.store / "server_certs"
        self.key = self.pairs / "server_0.key"
        self.certificate = self.pairs / "server_0.cer"
        # Nothing of the caller's.
        self.environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8",
                            "TMPDIR": str(self.temporary), "QVPUBAPPDATADIR": str(self.data),
                            "QVTEST_TAG_DIRECTORY": str(self.tags)}

        self.user = {}

    def become_unprivileged(self):
        """From here on the doctor runs as somebody who owns the site and has no privileges."""
        if os.geteuid() == 0:
            for path in (self.root, *self.root.rglob("*")):
                os.chown(path, NOBODY, NOBODY, follow_symlinks=False)
            self.user = {"user": NOBODY, "group": NOBODY, "extra_groups": []}

    def call(self, *arguments):
        return subprocess.run([self.doctor, *arguments], env=self.environment, timeout=100,
                              cwd=self.current, capture_output=True, text=True, check=False,
                              **self.user)

    def page(self, *arguments):
        done = self.call(*arguments)
        self.assertEqual(done.stderr, "")
        return done.stdout

    def report(self, *arguments, status):
        done = self.call("--json", *arguments)
        self.assertEqual((done.returncode, done.stderr), (status, ""), done.stdout)
        report = Report(done.stdout)
        self.assertEqual(report.json["healthy"], status == 0)
        return report

    def look(self, status):
        """A report without a call of Init."""
        return self.report("--no-init", status=status)

    def make_store(self):
        """The store as Init leaves it."""
        self.report(status=0)

    def snapshot(self):
        """Everything of the site, and of each file its time and what is in it."""
        return {str(path): (path.lstat().st_mode, path.is_file() and
                            (path.stat().st_mtime_ns, hashlib.sha256(path.read_bytes()).digest()))
                for path in sorted(self.root.rglob("*"))}

    def compile(self, target, source, *arguments):
        file = self.temporary / "source.c"
        file.write_text(source)
        run(COMPILER, "-shared", "-fPIC", "-o", target, file, *arguments)
        file.unlink()

    def install_engine(self, matter=""):
        shutil.copy(SITE_ENGINE, self.lib / "libqv_traceengine.dylib")
        self.environment["QVTEST_ENGINE"] = matter

    def install_certificate(self, *arguments, bits=2048):
        """A pair of the site's own, self-signed, by the openssl command."""
        self.pairs.mkdir(parents=True, exist_ok=True)
        self.store.chmod(0o700)
        run("openssl", "req", "-x509", "-newkey", f"rsa:{bits}", "-nodes", "-subj", "/CN=site",
            "-keyout", self.key, "-out", self.certificate, *arguments)

    def install_dated_certificate(self, begin, end):
        self.install_certificate()
        request = self.temporary / "request"
        settings = self.temporary / "ca.cnf"
        settings.write_text(f"[ca]\ndefault_ca=d\n[d]\ndatabase={self.temporary}/index\n"
                            f"serial={self.temporary}/serial\nnew_certs_dir={self.temporary}\n"
                            "default_md=sha256\npolicy=p\n[p]\ncommonName=supplied\n")
        (self.temporary / "index").touch()
        (self.temporary / "serial").write_text("01\n")
        run("openssl", "req", "-new", "-key", self.key, "-subj", "/CN=site", "-out", request)
        run("openssl", "ca", "-batch", "-config", settings, "-selfsign", "-keyfile", self.key,
            "-in", request, "-notext", "-startdate", begin, "-enddate", end,
            "-out", self.certificate)
        for path in self.temporary.iterdir():
            path.unlink()


class Healthy(Site):
    def test_is_status_0_and_says_so(self):
        done = self.call()
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertIn("\nHealthy.", done.stdout)
        self.assertNotIn("WRONG", done.stdout)

    def test_with_nothing_to_note_says_no_more(self):
        self.install_certificate("-days", "90")
        for name in ("open_csrs", "temp"):
            (self.store / name).mkdir()
        self.install_engine()
        (self.tags / "qvsslinit.cfg").write_text(DEFAULT_TAGS.replace(" no", " yes"))
        del self.environment["TMPDIR"]
        self.become_unprivileged()
        page = self.page()
        self.assertIn("All tags of the library, 1, 4, 5 and 6, are on", page)
        self.assertIn("    | 4  on   Initializer\n", page)
        self.assertTrue(page.endswith("\n\nHealthy.\n"), page)

    def test_is_found_so_where_the_caller_ignores_the_end_of_children(self):
        done = subprocess.run([self.doctor, "--no-init", "--time-limit", "20"], timeout=100,
                              env=self.environment, cwd=self.current, capture_output=True, text=True,
                              check=False,
                              preexec_fn=lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN))
        self.assertEqual((done.returncode, done.stderr), (0, ""), done.stdout)

    def test_finds_the_library_where_it_is_installed(self):
        report = self.report(status=0)
        self.assertEqual(report.json["library"], str(self.library))
        self.assertEqual(report.facts("library")["directory"], f"{self.lib}/")

    def test_finds_the_library_in_its_own_directory_too(self):
        for path in self.lib.iterdir():
            path.rename(self.bin / path.name)
        self.assertEqual(self.look(0).json["library"], str(self.bin / "libqvsslinit.so"))
        (self.bin / "libqvsslinit.so").rename(self.bin / "libqvsslinit.so.1")
        self.assertEqual(self.look(0).json["library"], str(self.bin / "libqvsslinit.so.1"))

    def test_takes_a_relative_path_as_seen_from_the_current_directory(self):
        report = self.report("--no-init", "--library", "../lib/libqvsslinit.so", status=0)
        self.assertEqual(os.path.realpath(report.json["library"]), str(self.library))

    def test_names_the_openssl_that_the_system_has(self):
        release = run("openssl", "version").split(" (")[0].strip()
        for file in ("crypto", "ssl"):
            self.assertEqual(self.look(0).facts("openssl")[file]["release"], release)

    def test_tells_adapters_and_what_they_lead_to(self):
        facts = self.look(0).facts("openssl")
        for file, name, leads_to in (("crypto", CRYPTO, "libcrypto.so"), ("ssl", SSL, "libssl.so")):
            needed = run("ldd", self.lib / name)
            expected = re.search(rf"{re.escape(leads_to)}\S* => (\S+)", needed).group(1)
            self.assertEqual(facts[file]["role"], "adapter")
            self.assertEqual(facts[file]["leads_to"], os.path.realpath(expected))
            self.assertEqual(facts[file]["real_path"], str(self.lib / name))

    def test_finds_each_function_in_the_file_that_defines_it(self):
        functions = self.look(0).facts("openssl")["functions"]
        self.assertEqual([(entry["looked_up_in"], entry["function"]) for entry in functions],
                         [(CRYPTO if library == "crypto" else SSL, name)
                          for library, name in FUNCTIONS])
        self.assertEqual(len(functions), 41)
        for entry in functions:
            defined = run("nm", "-D", "--defined-only", entry["found_in"])
            self.assertRegex(defined, rf"(?m) [TW] {entry['function']}(@|$)")

    def test_lists_the_functions_with_verbose_only(self):
        brief, verbose = self.page("--no-init"), self.page("--no-init", "--verbose")
        self.assertIn("All 41 functions found", brief)
        for _, name in FUNCTIONS:
            self.assertNotIn(f"| {name}: ", brief)
            self.assertIn(f"| {name}: ", verbose)

    def test_follows_links_to_the_openssl_files(self):
        (self.root / "elsewhere").mkdir()
        (self.lib / CRYPTO).rename(self.root / "elsewhere" / "crypto.so")
        (self.lib / CRYPTO).symlink_to("../elsewhere/crypto.so")
        facts = self.look(0).facts("openssl")["crypto"]
        self.assertEqual(facts["link_target"], "../elsewhere/crypto.so")
        self.assertEqual(facts["real_path"], str(self.root / "elsewhere" / "crypto.so"))
        self.assertEqual(facts["role"], "adapter")


class Trial(Site):
    def test_calls_init_and_uninit_with_every_tag_on_and_shows_the_trace(self):
        report = self.report(status=0)
        facts = report.facts("trial")
        self.assertEqual((facts["init"], facts["uninit"], facts["engine_used"]), (True, True, True))
        records = [entry["record"].split(" | ") for entry in facts["trace"]]
        self.assertEqual({record[2] for record in records},
                         {"RefCount", "Initializer", "Certificate", "CertCreator"})
        self.assertEqual({record[1] for record in records}, {"qvsslinit"})
        self.assertIn(["SslInitializerImplementation::LoadLibrary",
                       "returning status=ok, handle=1, refCount_=1"],
                      [record[3:] for record in records])
        page = self.page()
        for tag in ("RefCount", "Initializer", "Certificate", "CertCreator"):
            self.assertIn(f" | qvsslinit | {tag} | ", page)

    def test_stamps_the_records_with_the_time_in_utc(self):
        begin = datetime.datetime.utcnow()
        trace = self.report(status=0).facts("trial")["trace"]
        times = [datetime.datetime.strptime(entry["time"], "%Y-%m-%dT%H:%M:%S.%fZ")
                 for entry in trace]
        self.assertEqual(times, sorted(times))
        self.assertLessEqual(begin, times[0])
        self.assertLessEqual(times[-1], datetime.datetime.utcnow())

    def test_says_what_init_made_and_to_whom_it_belongs(self):
        report = self.report(status=0)
        made = [str(path) for path in sorted([self.store, *self.store.rglob("*")])]
        self.assertEqual(report.facts("trial")["made"], made)
        self.assertRegex(self.report(status=0).everything("ok", "trial"), "Init gave a handle")
        self.assertEqual(self.report(status=0).facts("trial")["made"], [])

    def test_shows_the_store_again_where_init_changed_it(self):
        report = self.report(status=0)
        self.assertFalse(report.facts("store")["exists"])
        self.assertTrue(report.facts("store_after")["exists"])
        self.assertIsNone(self.report(status=0).section("store_after"))

    def test_leaves_nothing_of_its_own_behind(self):
        self.make_store()
        before = self.snapshot()
        self.report(status=0)
        self.assertEqual(self.snapshot(), before)

    def test_creates_nothing_with_no_init(self):
        before = self.snapshot()
        report = self.look(0)
        self.assertEqual(self.snapshot(), before)
        self.assertIn("--no-init", report.everything("note", "trial"))

    def test_does_not_give_records_to_the_engine_of_the_site(self):
        # That engine ends its process at the first record.
        self.install_engine()
        (self.tags / "qvsslinit.cfg").write_text(DEFAULT_TAGS)
        facts = self.report(status=0).facts("trial")
        self.assertTrue(facts["engine_used"])
        self.assertGreater(len(facts["trace"]), 20)

    def test_says_where_init_leaves_no_certificate(self):
        self.store.mkdir(mode=0o700)
        self.pairs.write_text("in the way\n")
        report = self.report(status=1)
        self.assertTrue(report.facts("trial")["init"])
        self.assertIn("no default certificate", report.everything("wrong", "trial"))
        self.assertIn("records below are errors", report.everything("wrong", "trial"))
        self.assertTrue([entry for entry in report.facts("trial")["trace"]
                         if "ERROR" in entry["record"]])

    def test_shows_what_is_printed_meanwhile(self):
        self.compile(self.lib / SSL, "#include <stdio.h>\nvoid SSL_load_error_strings(void) {}\n"
                     "int SSL_library_init(void)"
                     '{ fprintf(stderr, "I talk\\n\\033[31m"); return 1; }\n')
        report = self.report(status=0)
        self.assertIn("I talk\n", report.facts("trial")["printed"])
        page = self.page()
        self.assertIn("    | I talk\n", page)
        self.assertNotIn("\033", page)


    def install_openssl_that_locks(self):
        """A crypto library that asks for a lock a hundred times once it has the callback."""
        genuine = self.look(0).facts("openssl")["crypto"]["leads_to"]
        self.compile(self.lib / CRYPTO, """
            typedef void (*Lock)(int mode, int n, const char* file, int line);
            static Lock lock;
            void OPENSSL_add_all_algorithms_noconf(void) {}
            void CRYPTO_set_locking_callback(Lock callback) { lock = callback; }
            void CRYPTO_set_id_callback(void* callback) { (void)callback; }
            void CRYPTO_set_dynlock_create_callback(void* callback) { (void)callback; }
            void CRYPTO_set_dynlock_lock_callback(void* callback) { (void)callback; }
            void CRYPTO_set_dynlock_destroy_callback(void* callback) {
              int i;
              (void)callback;
              for (i = 0; i < 100; ++i) { lock(1, 0, "", 0); lock(2, 0, "", 0); }
            }
            int CRYPTO_num_locks(void) { return 1; }
            """, "-Wl,--no-as-needed", genuine)

    def test_leaves_lock_callbacks_out_of_the_page_unless_it_is_verbose(self):
        self.install_openssl_that_locks()
        brief, verbose = self.page(), self.page("--verbose")
        self.assertIn("without 400 records of OpenSSL's lock callbacks", brief)
        self.assertNotIn("::xlock |", brief)
        self.assertEqual(verbose.count("::xlock | In"), 100 * 2)
        self.assertIn("LoadLibrary | returning", brief)
        self.assertIn("LoadLibrary | returning", verbose)

    def test_is_broken_off_where_the_library_goes_away_meanwhile(self):
        self.compile(self.library, "#include <unistd.h>\n"
                     "void QVSSLINIT_Init(void) {}\nvoid QVSSLINIT_Uninit(void) {}\n"
                     "__attribute__((constructor)) static void f(void)"
                     f'{{ if (unlink("{self.library}") != 0) _exit(9); }}\n')
        report = self.report(status=1)
        self.assertIn(f"The trial was broken off: {self.library}: cannot open shared object file",
                      report.everything("wrong", "trial"))
        self.assertIsNone(report.facts("trial")["init"])

    def test_without_a_record_is_wrong(self):
        self.compile(self.library, """
            #include <dlfcn.h>
            static int status[99];
            void* QVSSLINIT_Init(void) {
              void* engine = dlopen("libqv_traceengine.dylib", RTLD_NOW);
              void (*get)(unsigned long, void*) =
                  (void (*)(unsigned long, void*))dlsym(engine, "GetInterface");
              get(0, status);
              return status;
            }
            void QVSSLINIT_Uninit(void* claim) { (void)claim; }
            """)
        self.assertIn("The library sent no record, though every tag was on",
                      self.report(status=1).texts("wrong", "trial"))

    def test_needs_a_temporary_directory(self):
        self.environment["TMPDIR"] = str(self.root / "nowhere")
        report = self.report(status=1)
        self.assertIn("no temporary directory can be made: No such file or directory",
                      report.everything("wrong", "trial"))


    def test_takes_an_empty_name_of_the_temporary_directory_for_none(self):
        self.environment["TMPDIR"] = ""
        self.become_unprivileged()  # to whom "/" is closed
        report = Report(self.call("--json").stdout)
        self.assertTrue(report.facts("trial")["init"])

    def test_needs_room_for_a_tag_file(self):
        report = Report(subprocess.run(
            ["/bin/sh", "-c", 'ulimit -f 0; trap "" XFSZ; "$0" --json 2>&1 | cat', self.doctor],
            env=self.environment, cwd=self.current, timeout=100, capture_output=True, text=True,
            check=False).stdout)
        self.assertIn("Not called: no tag file can be written in",
                      report.everything("wrong", "trial"))
        self.assertEqual(list(self.temporary.iterdir()), [])


class Locale(Site):
    """Names that a process can only read once it has called setlocale."""

    advice = "Use a name in ASCII, or have the host call setlocale before its first Init."

    def setUp(self):
        super().setUp()
        self.host = self.bin / "host"
        source = self.temporary / "source.c"
        source.write_text("""
            #include <dlfcn.h>
            #include <locale.h>
            int main(int count, char** words) {
              void* (*init)(void);
              if (count > 2) setlocale(LC_ALL, "");
              init = (void* (*)(void))dlsym(dlopen(words[1], RTLD_NOW), "QVSSLINIT_Init");
              return init() == 0;
            }
            """)
        run(COMPILER, "-o", self.host, source, "-ldl")
        source.unlink()

    def init_works(self, *setlocale):
        """Whether a host that calls setlocale, or does not, gets a handle."""
        return subprocess.run([self.host, self.library, *setlocale], env=self.environment,
                              timeout=60, check=False).returncode == 0

    def finding(self, report, section):
        """The note on the name in a section."""
        found = [finding for finding in report.section(section)["findings"]
                 if "setlocale" in finding["text"]]
        self.assertEqual([finding["level"] for finding in found], ["note"])
        return found[0]

    def test_plain_names_need_none(self):
        self.assertTrue(self.init_works())
        report = self.look(0)
        for section in ("library", "store"):
            self.assertIs(report.facts(section)["needs_locale"], False)
        self.assertNotIn("setlocale", self.page("--no-init"))

    def test_directory_of_the_library_needs_one(self):
        self.lib.rename(self.root / "präfix")
        self.library = self.root / "präfix" / "libqvsslinit.so"
        report = self.report("--no-init", "--library", str(self.library), status=0)
        self.assertEqual(self.finding(report, "library"), {
            "level": "note", "advice": self.advice,
            "text": f"'{self.library.parent}/' is not ASCII: a host that never calls setlocale "
                    "cannot read it, whatever its environment says, and Init gives it null"})
        self.assertIs(report.facts("library")["needs_locale"], True)
        self.assertIs(report.facts("store")["needs_locale"], False)
        self.assertEqual((self.init_works(), self.init_works("setlocale")), (False, True))

    def test_store_needs_one(self):
        self.data.rename(self.root / "dätä")
        self.environment["QVPUBAPPDATADIR"] = str(self.root / "dätä")
        self.store = self.root / "dätä" / "certstore"
        report = self.look(0)
        self.assertEqual(self.finding(report, "store"), {
            "level": "note", "advice": self.advice,
            "text": f"'{self.store}' is not ASCII: a host that never calls setlocale cannot read "
                    "it, whatever its environment says, and Init makes no pair there"})
        self.assertIs(report.facts("store")["needs_locale"], True)
        self.assertIs(report.facts("library")["needs_locale"], False)
        self.assertTrue(self.init_works())
        self.assertFalse(self.store.exists())
        self.assertTrue(self.init_works("setlocale"))
        self.assertTrue((self.store / "server_certs" / "server_0.cer").exists())


class Library(Site):
    def test_in_a_directory_that_this_locale_cannot_read_is_told(self):
        strange = self.root / "sité"
        self.lib.rename(strange)
        self.environment["LC_ALL"] = "C"
        report = self.report("--library", str(strange / "libqvsslinit.so"), status=1)
        self.assertIn("cannot tell its own directory in this locale",
                      report.everything("wrong", "library"))
        self.assertNotIn("missing", report.everything("wrong", "openssl"))

    def test_is_missing(self):
        self.library.unlink()
        report = self.report(status=1)
        self.assertIn(f"There is no library at '{self.library}.1'", report.texts("wrong"))
        self.assertFalse(report.facts("library")["exists"])
        self.assertIn("Not called", report.everything("note", "trial"))

    def test_is_a_directory(self):
        self.library.unlink()
        self.library.mkdir()
        self.assertIn(f"'{self.library}' is no library but a directory, with no libqvsslinit.so or "
                      "libqvsslinit.so.1 in it", self.look(1).texts("wrong", "library"))

    def test_is_neither_file_nor_directory(self):
        self.library.unlink()
        os.mkfifo(self.library)
        self.assertIn(f"'{self.library}' is no library but a pipe", self.look(1).texts("wrong", "library"))

    def test_is_given_by_its_directory(self):
        for name in ("libqvsslinit.so", "libqvsslinit.so.1"):
            self.library = self.library.rename(self.lib / name)
            for directory in (str(self.lib), "../lib/", "../lib"):
                report = self.report("--no-init", "--library", directory, status=0)
                self.assertEqual(os.path.realpath(report.json["library"]), str(self.library))
                self.assertEqual(os.path.realpath(report.facts("library")["directory"]),
                                 str(self.lib))
        (self.root / "deeper" / "down").mkdir(parents=True)
        (self.lib / "link").symlink_to(self.root / "deeper" / "down")
        self.lib.rename(self.root / "deeper" / "lib")
        self.report("--no-init", "--library", self.root / "deeper" / "lib" / "link" / ".." / "lib",
                    status=0)

    def test_that_is_missing_or_another_file_is_the_one_cause(self):
        elsewhere = self.root / "elsewhere"
        elsewhere.mkdir()
        (elsewhere / "text").write_text("This is not a library at all.\n")
        shutil.copy(self.lib / CRYPTO, elsewhere / "other.so")
        for path in (elsewhere / "missing", elsewhere / "text", elsewhere / "other.so", elsewhere):
            report = self.report("--library", str(path), status=1)
            self.assertEqual(len(report.texts("wrong")), 1, report.texts("wrong"))
            self.assertEqual(len(report.texts("wrong", "library")), 1)
            directory = self.root if path == elsewhere else elsewhere
            self.assertIn(f"Neither file is in '{directory}/': they belong beside the library",
                          report.texts("note", "openssl"))
        # One of them alone shows where the library was to be.
        for there, missing in ((CRYPTO, SSL), (SSL, CRYPTO)):
            shutil.copy(self.lib / there, elsewhere)
            report = self.report("--library", str(elsewhere / "missing"), status=1)
            self.assertIn(f"'{missing}' is missing: Init gives null", report.texts("wrong", "openssl"))
            (elsewhere / there).unlink()

    def test_is_no_library(self):
        self.library.write_text("This is not a library, but it is long enough to be read.\n" * 9)
        report = self.report(status=1)
        self.assertRegex(report.everything("wrong", "library"),
                         "cannot be loaded: .*invalid ELF header")

    def test_is_another_library(self):
        shutil.copy(self.lib / CRYPTO, self.library)
        self.assertIn("no function QVSSLINIT_Init", self.report(status=1).everything("wrong"))

    def test_is_cut_off(self):
        self.library.write_bytes(self.library.read_bytes()[:3000])
        self.assertNotEqual(self.report(status=1).texts("wrong", "library"), [])

    def test_may_be_written_by_everybody(self):
        self.library.chmod(0o777)
        self.assertIn("Everybody may write", self.look(1).everything("wrong", "library"))

    def test_lies_where_everybody_may_put_files(self):
        self.lib.chmod(0o777)
        self.assertIn(f"Everybody may write to '{self.lib}'",
                      self.look(1).everything("wrong", "library"))

    def test_that_is_a_link_has_openssl_looked_for_beside_the_link(self):
        (self.root / "real").mkdir()
        self.library.rename(self.root / "real" / "libqvsslinit.so.1")
        self.library.symlink_to(self.root / "real" / "libqvsslinit.so.1")
        report = self.report(status=0)
        self.assertEqual(report.facts("library")["directory"], f"{self.lib}/")
        self.assertIn(f"looks for OpenSSL in '{self.root}/real/' instead",
                      report.everything("note", "library"))

    def test_that_is_a_link_in_its_own_directory_has_one_place_for_openssl(self):
        self.library.rename(self.lib / "libqvsslinit.so.1")
        self.library.symlink_to("libqvsslinit.so.1")
        report = self.look(0)
        self.assertIn(f"is a link to '{self.library}.1'", report.everything("ok", "library"))
        self.assertEqual(report.texts("note", "library"), [])

    def test_that_fails_when_it_leaves_memory(self):
        self.compile(self.library, "#include <unistd.h>\n"
                     "void QVSSLINIT_Init(void) {}\nvoid QVSSLINIT_Uninit(void) {}\n"
                     "__attribute__((destructor)) static void f(void) { _exit(3); }\n")
        self.assertIn("A process that loads it ended with status 3",
                      self.look(1).texts("wrong", "library"))

    def test_that_does_not_ask_for_an_engine_is_found_out(self):
        self.compile(self.library, "int x; void* QVSSLINIT_Init(void) { return &x; }\n"
                     "void QVSSLINIT_Uninit(void* p) { (void)p; }\n")
        report = self.report(status=1)
        self.assertIn("did not ask for a trace engine", report.everything("wrong", "trial"))
        self.assertFalse(report.facts("trial")["engine_used"])


class Openssl(Site):
    def test_file_missing(self):
        for name in (CRYPTO, SSL):
            (self.lib / name).rename(self.root / name)
            report = self.report(status=1)
            self.assertIn(f"'{name}' is missing: Init gives null", report.texts("wrong"))
            self.assertIn("Init gave null", report.everything("wrong", "trial"))
            (self.root / name).rename(self.lib / name)

    def test_files_missing_both(self):
        for name in (CRYPTO, SSL):
            (self.lib / name).unlink()
        self.assertEqual(self.look(1).texts("wrong"),
                         [f"'{name}' is missing: Init gives null" for name in (CRYPTO, SSL)])

    def test_link_that_leads_nowhere(self):
        (self.lib / SSL).unlink()
        (self.lib / SSL).symlink_to("/nowhere/at/all")
        self.assertIn("a link that leads nowhere", self.look(1).everything("wrong", "openssl"))

    def test_file_is_a_directory(self):
        (self.lib / CRYPTO).unlink()
        (self.lib / CRYPTO).mkdir()
        self.assertIn(f"'{CRYPTO}' is a directory", self.look(1).everything("wrong", "openssl"))

    def test_file_is_no_library(self):
        (self.lib / SSL).write_text("Not a library at all, though there is some text in it.\n" * 9)
        report = self.report(status=1)
        self.assertRegex(report.everything("wrong", "openssl"),
                         f"'{SSL}' cannot be opened: .*invalid ELF header")
        self.assertFalse(report.facts("openssl")["ssl"]["opens"])

    def test_file_whose_own_library_is_missing(self):
        self.compile(self.lib / "libgone.so", "int QvGone;\n")
        self.compile(self.lib / SSL, "int QvNothing;\n", "-Wl,--no-as-needed",
                     self.lib / "libgone.so")
        (self.lib / "libgone.so").unlink()
        self.assertIn("libgone.so: cannot open shared object file",
                      self.look(1).everything("wrong", "openssl"))

    def exchange_files(self):
        (self.lib / CRYPTO).rename(self.lib / "other")
        (self.lib / SSL).rename(self.lib / CRYPTO)
        (self.lib / "other").rename(self.lib / SSL)

    def test_files_in_each_others_place_are_the_one_cause(self):
        self.assertIs(self.look(0).facts("openssl")["exchanged"], False)
        self.exchange_files()
        report = self.report(status=1)
        self.assertEqual([(finding["text"], finding["advice"])
                          for finding in report.section("openssl")["findings"]
                          if finding["level"] == "wrong"],
                         [("The two files are in each other's place: Init gives null",
                           "Give each of them the name of the other.")])
        self.assertNotIn("nothing that is known as OpenSSL", report.everything("note", "openssl"))
        self.assertIs(report.facts("openssl")["exchanged"], True)
        self.assertFalse(report.facts("trial")["init"])
        # As the advice has it.
        self.exchange_files()
        self.report(status=0)

    def test_files_that_would_do_in_either_place_are_not_exchanged(self):
        behind = self.root / "behind"
        self.lib.rename(behind)
        self.lib.mkdir()
        shutil.copy(behind / self.library.name, self.lib)
        for name in (CRYPTO, SSL):
            self.compile(self.lib / name, "int QvNothing;\n", "-Wl,--no-as-needed", behind / CRYPTO,
                         behind / SSL, f"-Wl,-rpath,{behind}", f"-Wl,-soname,both-{name}")
        report = self.report(status=0)
        self.assertIs(report.facts("openssl")["exchanged"], False)
        self.assertEqual(report.facts("openssl")["functions_found"], 41)

    def test_file_that_would_do_no_better_in_the_place_of_the_other_is_judged_alone(self):
        shutil.copy(self.lib / CRYPTO, self.lib / SSL)
        report = self.look(1)
        self.assertIs(report.facts("openssl")["exchanged"], False)
        self.assertIn(f"Missing in '{SSL}': SSL_library_init", report.everything("wrong", "openssl"))

    def test_functions_missing_are_named_one_by_one(self):
        self.compile(self.lib / SSL, "int SSL_library_init(void) { return 1; }\n")
        report = self.report(status=1)
        self.assertIn(f"Missing in '{SSL}': SSL_load_error_strings: Init gives null",
                      report.texts("wrong"))
        missing = [entry["function"] for entry in report.facts("openssl")["functions"]
                   if entry["found_in"] is None]
        self.assertEqual(missing, ["SSL_load_error_strings"])
        self.assertIn("Only 40 of 41 functions found", report.everything("note", "openssl"))
        self.assertIn("One of the DLLs may be missing",
                      "".join(entry["record"] for entry in report.facts("trial")["trace"]))

    def test_genuine_library_of_today_lacks_what_the_adapter_defines(self):
        genuine = self.look(0).facts("openssl")["crypto"]["leads_to"]
        (self.lib / CRYPTO).unlink()
        (self.lib / CRYPTO).symlink_to(genuine)
        report = self.report(status=1)
        self.assertEqual(report.facts("openssl")["crypto"]["role"], "genuine")
        defined = run("nm", "-D", "--defined-only", genuine)
        lacking = [name for library, name in FUNCTIONS if library == "crypto" and
                   not re.search(rf" [TW] {name}(@|$)", defined, re.M)]
        self.assertIn(f"Missing in '{CRYPTO}': {', '.join(lacking)}: Init gives null",
                      report.texts("wrong"))

    def test_genuine_library_of_the_1_0_series_tells_its_release_by_the_name_of_its_time(self):
        self.compile(self.lib / CRYPTO, "const char* SSLeay_version(int t) "
                     '{ return t == 0 ? "OpenSSL 1.0.2u  20 Dec 2019" : ""; }\n')
        facts = self.look(1).facts("openssl")["crypto"]
        self.assertEqual(facts["role"], "genuine")
        self.assertEqual(facts["release"], "OpenSSL 1.0.2u  20 Dec 2019")

    def test_file_of_another_origin_is_unknown(self):
        self.compile(self.lib / SSL, "int SSL_library_init(void) { return 1; }\n"
                     "void SSL_load_error_strings(void) {}\n")
        report = self.look(0)
        self.assertEqual(report.facts("openssl")["ssl"]["role"], "unknown")
        self.assertIn("nothing that is known as OpenSSL", report.everything("note", "openssl"))

    def test_two_different_releases_are_told(self):
        self.compile(self.lib / SSL,
                     "int SSL_library_init(void) { return 1; }\nvoid SSL_load_error_strings(void) {}\n"
                     "void SSL_CTX_new(void) {}\n"
                     'const char* OpenSSL_version(int t) { (void)t; return "OpenSSL 9.9"; }\n')
        report = self.look(1)
        self.assertIn("different releases", report.everything("wrong", "openssl"))
        self.assertIn("OpenSSL 9.9", report.everything("wrong", "openssl"))

    def test_may_be_written_by_everybody(self):
        (self.lib / CRYPTO).chmod(0o666)
        self.assertIn("Everybody may write", self.look(1).everything("wrong", "openssl"))

    def test_that_crashes_when_it_is_opened(self):
        self.compile(self.lib / SSL, "#include <stdlib.h>\n#include <stdio.h>\n"
                     "__attribute__((constructor)) static void f(void)"
                     '{ fputs("last words\\n", stderr); abort(); }\n')
        report = self.report(status=1)
        self.assertIn(f"was ended by signal 6 (Aborted), in '{SSL}'",
                      report.everything("wrong", "openssl"))
        self.assertIn("was ended by signal 6 (Aborted) in Init",
                      report.everything("wrong", "trial"))
        self.assertIn("last words\n", report.facts("trial")["printed"])
        self.assertIn("    | last words\n", self.page("--no-init"))
        self.assertEqual(report.facts("openssl")["printed"], "last words\n")

    def test_that_fails_at_the_end_of_the_process_and_does_not_tell_its_release(self):
        self.compile(self.lib / SSL, "#include <unistd.h>\n"
                     "int SSL_library_init(void) { return 1; }\nvoid SSL_load_error_strings(void) {}\n"
                     "const char* OpenSSL_version(int t) { (void)t; return 0; }\n"
                     "__attribute__((destructor)) static void f(void) { _exit(3); }\n",
                     "-Wl,-z,nodelete")
        report = self.report(status=1)
        self.assertIn("A process that opens them ended with status 3", report.texts("wrong", "openssl"))
        self.assertIn(f"'{self.lib / SSL}' (of an unknown release)",
                      report.everything("wrong", "openssl"))
        self.assertIn("The process ended with status 3 in its end", report.texts("wrong", "trial"))

    def test_that_crashes_in_init(self):
        self.compile(self.lib / SSL, "#include <stdlib.h>\n"
                     "int SSL_library_init(void) { abort(); }\nvoid SSL_load_error_strings(void) {}\n")
        report = self.report(status=1)
        self.assertEqual(report.texts("wrong", "openssl"), [])
        self.assertIn("was ended by signal 6 (Aborted) in Init",
                      report.everything("wrong", "trial"))
        self.assertIn("initializeOpenSSL | In", report.facts("trial")["trace"][-1]["record"] +
                      report.facts("trial")["trace"][-3]["record"])

    def test_that_ends_the_process_in_init(self):
        self.compile(self.lib / SSL, "#include <stdlib.h>\n"
                     "int SSL_library_init(void) { exit(0); }\nvoid SSL_load_error_strings(void) {}\n")
        self.assertIn("ended with status 0 in Init",
                      self.report(status=1).everything("wrong", "trial"))

    def test_that_ends_the_process_in_uninit(self):
        self.compile(self.lib / SSL, "#include <unistd.h>\n"
                     "int SSL_library_init(void) { return 1; }\nvoid SSL_load_error_strings(void) {}\n"
                     "__attribute__((destructor)) static void f(void) { _exit(3); }\n")
        report = self.report(status=1)
        self.assertIn("The process ended with status 3 in Uninit", report.texts("wrong", "trial"))
        self.assertIn("Init gave a handle: OpenSSL is ready", report.texts("ok", "trial"))
        self.assertNotIn("Uninit took the handle back", report.texts("ok", "trial"))

    def test_that_hangs_in_init_is_ended_in_time(self):
        self.compile(self.lib / SSL, "#include <unistd.h>\n"
                     "int SSL_library_init(void) { pause(); return 1; }\n"
                     "void SSL_load_error_strings(void) {}\n")
        begin = time.monotonic()
        report = self.report("--time-limit", "1", status=1)
        self.assertLess(time.monotonic() - begin, 50)
        self.assertIn("was not done after 1 seconds and was ended in Init",
                      report.everything("wrong", "trial"))
        self.assertEqual(list(self.temporary.iterdir()), [])

    def test_that_floods_the_streams_does_not_drown_the_doctor(self):
        self.compile(self.lib / SSL, "#include <unistd.h>\n"
                     "int SSL_library_init(void) { static char b[65536]; int i;"
                     " for (i = 0; i < 65536; ++i) b[i] = i % 80 ? 'x' : '\\n';"
                     " for (i = 0; i < 160; ++i) if (write(1, b, sizeof b) < 0) return 0;"
                     " return 1; }\nvoid SSL_load_error_strings(void) {}\n")
        report = self.report(status=0)
        self.assertLess(len(report.facts("trial")["printed"]), 20000)
        self.assertIn("    | ... and more, which is not shown\n", self.page())


    def install_openssl_that_says(self, *messages):
        """An SSL library that writes to the descriptor on which children report."""
        text = json.dumps("".join(message + "\n" for message in messages))
        self.compile(self.lib / SSL, "#include <unistd.h>\nstatic const char t[] = " + text + ";\n"
                     "__attribute__((constructor)) static void f(void)"
                     "{ if (write(3, t, sizeof t - 1) < 0) _exit(9); }\n"
                     "int SSL_library_init(void) { return 1; }\n"
                     "void SSL_load_error_strings(void) {}\n")

    def test_that_sends_odd_messages_does_not_end_the_examination(self):
        keys = ("function", "file", "release_of", "record", "init", "uninit", "failure", "phase",
                "opening", "libssl", "place", "trying", "engine", "directory", "error")
        for value in ("5", "null", "[]", "{}", '"x"', '{"a": [1]}'):
            self.install_openssl_that_says(*(f'{{"{key}": {value}}}' for key in keys
                                             if key != "failure" or value != '"x"'))
            facts = self.report(status=0).facts("trial")
            self.assertEqual((facts["init"], facts["uninit"]), (True, True), value)

    def test_that_sends_messages_of_endless_depth_does_not_end_the_examination(self):
        depth = 30000
        self.install_openssl_that_says('{"record": "x", "y": ' + "[" * depth + "]" * depth + "}",
                                       '{"function": "f", "looked_up_in": "' + SSL + '", "y": ' +
                                       "[" * depth + "]" * depth + "}")
        self.assertTrue(self.report(status=1).facts("trial")["init"])

    def test_that_says_what_is_no_message_does_not_end_the_examination(self):
        self.install_openssl_that_says(
            '{"function": "f", "looked_up_in": "g", "found_in": null}', "no JSON", "5",
            f'{{"function": "f", "looked_up_in": "{SSL}", "found_in": "/nowhere"}}')
        report = self.report(status=0)
        self.assertIn("All 42 functions found: 1 in '/nowhere'", report.everything("ok", "openssl"))

    def test_that_floods_the_reports_is_ended(self):
        self.compile(self.lib / SSL, "#include <unistd.h>\n"
                     "int SSL_library_init(void) { static char b[65536];"
                     " for (;;) if (write(3, b, sizeof b) < 0) return 0; }\n"
                     "void SSL_load_error_strings(void) {}\n")
        begin = time.monotonic()
        report = self.report("--time-limit", "100", status=1)
        self.assertLess(time.monotonic() - begin, 50)
        self.assertIn("reported too much and was ended in Init",
                      report.everything("wrong", "trial"))

    def test_that_floods_the_streams_without_end_is_ended_in_time(self):
        self.compile(self.lib / SSL, "#include <unistd.h>\n"
                     "int SSL_library_init(void) { static char b[65536];"
                     " for (;;) if (write(1, b, sizeof b) < 0) return 0; }\n"
                     "void SSL_load_error_strings(void) {}\n")
        report = self.report("--time-limit", "1", status=1)
        self.assertIn("was not done after 1 seconds", report.everything("wrong", "trial"))
        self.assertLess(len(report.facts("trial")["printed"]), 20000)

    def test_that_leaves_processes_behind_has_them_ended(self):
        numbers = self.root / "numbers"
        self.compile(self.lib / SSL, "#include <stdio.h>\n#include <unistd.h>\n"
                     "int SSL_library_init(void) {"
                     f' int p = fork(); if (p == 0) for (;;) pause();'
                     f' FILE* f = fopen("{numbers}", "a"); fprintf(f, "%d\\n", p); fclose(f);'
                     " return 1; }\nvoid SSL_load_error_strings(void) {}\n")
        self.report(status=0)
        for number in numbers.read_text().split():
            status = pathlib.Path(f"/proc/{number}/stat")
            # What is left of an ended process until somebody asks for it is a zombie.
            self.assertTrue(not status.exists() or status.read_text().split(") ")[1][0] in "ZX")


class Store(Site):
    def wrong(self):
        return self.look(1).everything("wrong", "store")

    def file(self, report, path):
        found = [entry for entry in report.facts("store")["files"] if entry["path"] == str(path)]
        self.assertEqual(len(found), 1)
        return found[0]

    def test_is_not_there_yet(self):
        report = self.look(0)
        self.assertEqual(report.facts("store")["path"], str(self.store))
        self.assertIn("not there yet", report.everything("note", "store"))

    def test_has_no_directory_to_lie_in(self):
        self.data.rmdir()
        self.assertIn(f"'{self.data}', which is to hold the store, is missing", self.wrong())
        report = self.report(status=1)
        self.assertIn("no default certificate", report.everything("wrong", "trial"))
        self.assertFalse(self.data.exists())

    def test_is_empty(self):
        self.store.mkdir(mode=0o700)
        report = self.look(0)
        for name in ("server_certs", "open_csrs", "temp"):
            self.assertIn(f"'{self.store / name}' is missing: the first Init makes it",
                          report.texts("note", "store"))

    def test_is_a_file(self):
        self.store.write_text("")
        self.assertIn("is a regular file where a directory should be", self.wrong())

    def test_directory_in_it_is_a_file(self):
        self.make_store()
        (self.store / "temp").rmdir()
        (self.store / "temp").write_text("")
        self.assertIn(f"'{self.store / 'temp'}' is a regular file", self.wrong())

    def test_may_be_written_by_everybody(self):
        self.make_store()
        self.store.chmod(0o777)
        self.assertIn("Everybody may write to", self.wrong())

    def test_facts_are_those_that_the_system_and_openssl_tell(self):
        self.make_store()
        report = self.look(0)
        for path in (self.key, self.certificate):
            facts = self.file(report, path)
            mode, owner, group, size = run("stat", "-c", "%a %U %G %s", path).split()
            self.assertEqual((facts["mode"], facts["owner"], facts["group"], facts["size"]),
                             (mode.zfill(4), owner, group, int(size)))
        facts = self.file(report, self.certificate)
        dates = run("openssl", "x509", "-in", self.certificate, "-noout", "-startdate", "-enddate",
                    "-dateopt", "iso_8601")
        begin, end = (text.replace(" ", "T", 1) for text in re.findall(r"=(.*)", dates))
        self.assertEqual((facts["not_before"], facts["not_after"]), (begin, end))
        self.assertEqual((facts["key_type"], facts["key_bits"]), ("RSA", 1024))
        self.assertEqual(facts["signature"], "RSA-SHA1")
        self.assertTrue(self.file(report, self.key)["matches"])

    def accepted_by_a_server(self):
        """What the system's OpenSSL says at its default level, asked through another program."""
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        try:
            context.load_cert_chain(self.certificate, self.key)
            return None
        except ssl.SSLError as error:
            return error.reason.lower().replace("_", " ")

    def test_certificate_of_init_is_refused_by_policy_and_that_is_worth_a_note(self):
        self.make_store()
        report = self.look(0)
        facts = self.file(report, self.certificate)
        self.assertFalse(facts["accepted"])
        self.assertEqual(facts["refusal"], self.accepted_by_a_server())
        self.assertRegex(report.everything("note", "store"), r"refused by .*security level \d")

    def test_certificate_of_a_site_is_accepted(self):
        self.install_certificate()
        report = self.look(0)
        self.assertIsNone(self.accepted_by_a_server())
        self.assertTrue(self.file(report, self.certificate)["accepted"])
        self.assertIn("is accepted", report.everything("ok", "store"))

    def test_certificate_of_a_site_with_a_short_key_is_wrong(self):
        self.install_certificate(bits=1024)
        report = self.look(1)
        self.assertEqual(self.file(report, self.certificate)["refusal"],
                         self.accepted_by_a_server())
        self.assertIn("ee key too small", report.everything("wrong", "store"))

    def test_certificate_that_an_authority_signed_with_sha1_is_wrong(self):
        self.install_certificate()
        authority, authority_key, request = (self.temporary / name for name in ("c", "k", "r"))
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=authority",
            "-keyout", authority_key, "-out", authority)
        run("openssl", "req", "-new", "-key", self.key, "-subj", "/CN=site", "-out", request)
        run("openssl", "x509", "-req", "-sha1", "-in", request, "-CA", authority,
            "-CAkey", authority_key, "-set_serial", "7", "-out", self.certificate)
        refusal = self.accepted_by_a_server()
        self.assertEqual(refusal, "ca md too weak")
        self.assertIn(refusal, self.wrong())

    def test_certificate_expired(self):
        self.install_dated_certificate("20200101000000Z", "20210101000000Z")
        self.assertIn("expired on 2021-01-01T00:00:00Z", self.wrong())

    def test_certificate_not_valid_yet(self):
        self.install_dated_certificate("20900101000000Z", "20910101000000Z")
        self.assertIn("is not valid before 2090-01-01T00:00:00Z", self.wrong())

    def test_certificate_about_to_expire_is_worth_a_note(self):
        self.install_certificate("-days", "9")
        self.assertIn("expires on", self.look(0).everything("note", "store"))
        self.install_certificate("-days", "90")
        self.assertNotIn("expires on", self.look(0).everything("note", "store"))

    def test_key_of_another_certificate(self):
        self.install_certificate()
        run("openssl", "genrsa", "-out", self.key, "2048")
        report = self.look(1)
        self.assertIn("'server_certs/server_0.key' is the key of another certificate",
                      report.texts("wrong", "store"))
        self.assertFalse(self.file(report, self.key)["matches"])

    def test_certificate_cut(self):
        self.install_certificate()
        whole = self.certificate.read_text()
        for length in (10, len(whole) // 2, len(whole) - 20):
            self.certificate.write_text(whole[:length])
            self.assertIn("server_0.cer' holds no whole certificate", self.wrong())

    def test_key_cut(self):
        self.install_certificate()
        self.key.write_text(self.key.read_text()[:900])
        self.assertIn("server_0.key' holds no whole private key", self.wrong())

    def test_files_empty(self):
        self.install_certificate()
        self.key.write_text("")
        self.certificate.write_text("")
        self.assertIn("server_0.key' is empty", self.wrong())
        self.assertIn("server_0.cer' is empty", self.wrong())

    def test_file_is_a_directory(self):
        for path in (self.certificate, self.key):
            self.install_certificate()
            path.unlink()
            path.mkdir()
            self.assertIn(f"'server_certs/{path.name}' is a directory, not a file", self.wrong())
            path.rmdir()

    def test_file_is_a_pipe(self):
        self.install_certificate()
        self.key.unlink()
        os.mkfifo(self.key)
        self.assertIn("server_0.key' is a pipe, not a file", self.wrong())

    def test_key_missing(self):
        self.install_certificate()
        self.key.unlink()
        self.assertIn("server_0.key' is missing: its certificate is of no use", self.wrong())

    def test_key_alone_will_be_overwritten(self):
        self.install_certificate()
        self.certificate.unlink()
        self.assertIn("is overwritten", self.look(0).everything("note", "store"))

    def test_key_or_certificate_may_be_written_by_everybody(self):
        for path in (self.key, self.certificate):
            self.install_certificate()
            path.chmod(0o602)
            self.assertIn(f"Everybody may write to 'server_certs/{path.name}': mode 0602",
                          self.wrong())
            path.chmod(0o600)

    def test_key_or_certificate_may_be_written_by_a_group_is_worth_a_note(self):
        for path in (self.key, self.certificate, self.pairs):
            self.install_certificate()
            path.chmod(0o720)
            self.assertRegex(self.look(0).everything("note", "store"),
                             f"The group .* may write to '.*{path.name}'")
            path.chmod(0o700)

    @unittest.skipIf(os.geteuid() != 0, "only root can give files away")
    def test_files_of_a_stranger_are_wrong(self):
        for path in (self.key, self.certificate, self.pairs):
            self.install_certificate()
            os.chown(path, NAMELESS, NAMELESS)
            self.assertRegex(self.wrong(),
                             f"{path.name}' belongs to {NAMELESS}, .*neither the store's owner.*"
                             f"owner {NAMELESS}:{NAMELESS}")
            os.chown(path, 0, 0)

    def test_files_of_the_owner_of_the_store_are_in_order(self):
        self.install_certificate()
        self.become_unprivileged()
        self.user = {}
        self.look(0)

    def test_other_file_with_a_key_that_everybody_can_read_is_wrong(self):
        self.install_certificate()
        for directory in (self.root, self.data, self.store, self.pairs):
            directory.chmod(0o755)
        self.key.chmod(0o600)
        copy = self.pairs / "server_0.key.bak"
        shutil.copy(self.key, copy)
        (self.pairs / "README").write_text("No key is in here.\n")
        self.look(0)
        copy.chmod(0o644)
        self.assertIn(f"'{copy}' holds a private key that everybody", self.wrong())

    def test_that_this_user_cannot_make_is_wrong_before_init_is_called(self):
        self.become_unprivileged()
        self.data.chmod(0o500)
        self.assertIn(f"This user may not write to '{self.data}': Init cannot make it", self.wrong())
        self.data.chmod(0o700)
        self.store.mkdir(mode=0o700)
        self.become_unprivileged()
        for name in ("server_certs", "open_csrs", "temp"):
            self.store.chmod(0o500)
            self.assertIn(f"This user may not write to '{self.store}'", self.wrong())
            self.store.chmod(0o700)
            (self.store / name).mkdir(mode=0o700)
        self.become_unprivileged()
        self.look(0)
        self.pairs.chmod(0o500)
        self.assertIn(f"This user may not write to '{self.pairs}'", self.wrong())
        self.pairs.chmod(0o700)
        self.install_certificate()
        self.become_unprivileged()
        self.look(0)

    def test_that_this_user_cannot_list_is_wrong(self):
        self.store.mkdir()
        self.become_unprivileged()
        self.store.chmod(0o300)
        self.assertIn(f"'{self.store}' cannot be read: Permission denied", self.wrong())

    def test_certificate_of_which_openssl_understands_little(self):
        self.install_certificate()
        whole = ssl.PEM_cert_to_DER_cert(self.certificate.read_text())
        # The numbers of the algorithm for keys and of that for the signature, and months.
        odd = whole
        for known, unknown in (("2a864886f70d010101", "2a864886f70d01017f"),
                               ("2a864886f70d01010b", "2a864886f70d01017e")):
            odd = odd.replace(bytes.fromhex(known), bytes.fromhex(unknown))
        month = rb"(\x17\r\d\d)\d\d"
        odd = re.sub(month, rb"\g<1>13", odd)
        self.certificate.write_text(ssl.DER_cert_to_PEM_cert(odd))
        begin, end = (match.end() for match in re.finditer(month, whole))
        endless = whole[:begin] + re.sub(month, rb"\g<1>13", whole[begin:end]) + whole[end:]
        (self.pairs / "endless.cer").write_text(ssl.DER_cert_to_PEM_cert(endless))
        report = self.look(1)
        for name in ("server_0", "endless"):
            self.assertIn(f"'server_certs/{name}.cer' does not tell in a readable way from when to "
                          "when it is valid", report.texts("wrong", "store"))
        facts = self.file(report, self.certificate)
        self.assertEqual([facts[name] for name in ("subject", "key_type", "signature", "not_before",
                                                   "not_after", "accepted")],
                         ["/CN=site", "unknown", "unknown", "unknown", "unknown", False])

    def test_certificate_is_not_blamed_for_an_openssl_that_refuses_all(self):
        self.install_certificate()
        settings = self.root / "openssl.cnf"
        settings.write_text("openssl_conf = init\n[init]\nalg_section = algorithms\n"
                            "[algorithms]\ndefault_properties = fips=yes\n")
        self.environment["OPENSSL_CONF"] = str(settings)
        wrong = self.wrong()
        self.assertIn("The system's OpenSSL cannot make a TLS server, with this or any certificate: "
                      "library has no ciphers", wrong)
        self.assertNotIn("refused", wrong)

    def test_pairs_are_not_judged_without_the_openssl_of_the_system(self):
        self.install_certificate()
        name = re.search(r"libssl\.so\S*", run("ldd", self.lib / SSL)).group()
        (self.root / name).write_text("No library.\n" * 99)
        self.environment["LD_LIBRARY_PATH"] = str(self.root)
        report = self.look(1)
        self.assertIn("The system's OpenSSL cannot be opened: keys and certificates are not judged",
                      report.texts("note", "store"))
        self.assertEqual(report.texts("wrong", "store"), [])

    def test_key_that_wants_a_pass_phrase(self):
        self.install_certificate()
        unprotected = self.key.read_bytes()
        for phrase in "x", "":
            with self.subTest(phrase=phrase):
                self.key.write_bytes(unprotected)
                run("openssl", "rsa", "-aes128", "-passout", f"pass:{phrase}", "-in", self.key, "-out", self.key)
                self.assertIn("server_0.key' wants a pass phrase", self.wrong())

    def test_key_can_be_read_by_everybody(self):
        self.install_certificate()
        for directory in (self.root, self.data, self.store, self.pairs):
            directory.chmod(0o755)
        self.key.chmod(0o644)
        self.assertIn("server_0.key' can be read by everybody on this machine: mode 0644",
                      self.wrong())

    def test_key_behind_a_closed_directory_is_out_of_reach(self):
        self.install_certificate()
        for closed in (self.root, self.data, self.store, self.pairs):
            for directory in (self.root, self.data, self.store, self.pairs):
                directory.chmod(0o700 if directory == closed else 0o755)
            self.key.chmod(0o644)
            self.assertFalse(self.file(self.look(0), self.key)["readable_by_others"])

    def test_key_can_be_read_by_a_group_is_worth_a_note(self):
        self.install_certificate()
        for directory in (self.root, self.data, self.store, self.pairs):
            directory.chmod(0o750)
        self.key.chmod(0o640)
        self.assertIn("can be read by the group", self.look(0).everything("note", "store"))

    def test_further_pairs_are_judged_too(self):
        self.install_certificate()
        shutil.copy(self.certificate, self.pairs / "shop.cer")
        run("openssl", "genrsa", "-out", self.pairs / "shop.key", "2048")
        self.assertIn("'server_certs/shop.key' is the key of another certificate", self.wrong())

    def test_pair_of_which_one_half_is_missing_is_worth_a_note(self):
        self.install_certificate()
        shutil.copy(self.certificate, self.pairs / "shop.cer")
        shutil.copy(self.key, self.pairs / "mail.key")
        (self.pairs / "mail.cer").symlink_to("nowhere")
        notes = self.look(0).texts("note", "store")
        self.assertIn("'server_certs/shop.key', the other half of a pair, is missing", notes)
        self.assertIn("'server_certs/mail.cer', the other half of a pair, is a link that leads nowhere",
                      notes)

    def test_other_files_are_listed(self):
        self.install_certificate()
        (self.store / "temp").mkdir()
        others = [self.store / "temp" / "left", self.pairs / "README", self.store / "x",
                  self.pairs / "y", self.pairs / ".key"]
        for path in others:
            path.write_text("?")
        others.append(self.store / "link")
        others[-1].symlink_to("nowhere")
        report = self.look(0)
        for path in others:
            self.assertEqual(self.file(report, path)["role"], "other")
            self.assertIn(str(path), report.everything("note", "store"))
        self.assertIn("link' is none of the library's files: a link that leads nowhere",
                      report.everything("note", "store"))

    def test_key_material_is_never_printed(self):
        self.install_certificate()
        secret = [line for line in self.key.read_text().splitlines() if "-----" not in line]
        for text in (self.page("--verbose"), self.call("--json").stdout):
            for line in secret:
                self.assertNotIn(line, text)


class Hidden(Site):
    """What this user may not see is not called missing."""

    def hide(self, directory):
        self.become_unprivileged()
        directory.chmod(0o600)
        self.addCleanup(directory.chmod, 0o700)

    def expect(self, section, path):
        report = self.look(1)
        self.assertIn(f"{path}' is out of sight (Permission denied)",
                      report.everything("wrong", section))
        self.assertNotIn("missing", report.everything("wrong", section))
        return report

    def test_library(self):
        self.hide(self.lib)
        # Neither of its names can be seen: it is called by the one that programs use.
        library = self.lib / "libqvsslinit.so.1"
        self.assertEqual(self.expect("library", library).facts("library")["hidden"],
                         "Permission denied")

    def test_openssl_file_behind_a_link(self):
        behind = self.root / "behind"
        behind.mkdir()
        (self.lib / CRYPTO).rename(behind / CRYPTO)
        (self.lib / CRYPTO).symlink_to(behind / CRYPTO)
        self.hide(behind)
        self.expect("openssl", CRYPTO)

    def test_store(self):
        self.make_store()
        self.hide(self.data)
        self.expect("store", self.store)

    def test_directories_of_the_store(self):
        self.make_store()
        self.hide(self.store)
        self.expect("store", self.pairs)

    def test_key_and_certificate(self):
        self.make_store()
        self.hide(self.pairs)
        self.expect("store", "server_certs/server_0.key")

    def test_key_or_certificate_behind_a_link(self):
        self.install_certificate()
        behind = self.root / "behind"
        behind.mkdir()
        self.hide(behind)
        for path in (self.key, self.certificate):
            path.rename(self.root / "kept")
            path.symlink_to(behind / path.name)
            self.expect("store", f"server_certs/{path.name}")
            (self.root / "kept").rename(path)

    def test_tag_file(self):
        self.install_engine()
        (self.tags / "qvsslinit.cfg").write_text(DEFAULT_TAGS)
        self.hide(self.tags)
        self.expect("tags", self.tags / "qvsslinit.cfg")

    def test_assertions(self):
        behind = self.root / "behind"
        behind.mkdir()
        (self.current / "vantis.ini").symlink_to(behind / "vantis.ini")
        self.hide(behind)
        self.expect("assertions", self.current / "vantis.ini")

    def test_engine(self):
        behind = self.root / "behind"
        behind.mkdir()
        (self.lib / "libqv_traceengine.dylib").symlink_to(behind / "engine")
        self.hide(behind)
        self.assertIn("is no trace engine: out of sight (Permission denied)",
                      self.look(1).everything("wrong", "engine"))


class Odd(Site):
    """What stands where the library reads files, and is none that can be read."""

    def setUp(self):
        super().setUp()
        self.install_engine()
        self.install_certificate()
        self.tag_file = self.tags / "qvsslinit.cfg"
        self.settings = self.current / "vantis.ini"

    def test_files_that_this_user_may_not_read(self):
        for path in (self.tag_file, self.settings):
            path.touch()
        self.become_unprivileged()
        files = {self.key: "store", self.certificate: "store", self.tag_file: "tags",
                 self.settings: "assertions"}
        for path in files:
            path.chmod(0)
        report = self.look(1)
        for path, section in files.items():
            self.assertRegex(report.everything("wrong", section),
                             f"{path.name}' cannot be read: Permission denied \\(mode 0000, owner")

    def test_files_that_fail_while_they_are_read(self):
        # A regular file by its kind, of which no byte can be read at its beginning.
        self.key.unlink()
        for path in (self.key, self.tag_file, self.settings):
            path.symlink_to("/proc/self/mem")
        report = self.look(1)
        for path, section in ((self.key, "store"), (self.tag_file, "tags"),
                              (self.settings, "assertions")):
            self.assertIn(f"{path.name}' cannot be read: Input/output error",
                          report.everything("wrong", section))

    def test_sockets_devices_and_links_that_lead_nowhere(self):
        with socket.socket(socket.AF_UNIX) as listener:
            listener.bind(str(self.settings))
        self.tag_file.symlink_to("/dev/null")
        self.certificate.unlink()
        self.certificate.symlink_to(self.certificate)
        report = self.look(1)
        self.assertIn(f"'{self.settings}' is a socket", report.everything("wrong", "assertions"))
        self.assertIn(f"'{self.tag_file}' is a device", report.everything("wrong", "tags"))
        self.assertIn("'server_certs/server_0.cer' is a link that leads nowhere",
                      report.everything("note", "store"))

    def test_links_in_place_of_the_default_pair_to_a_directory_that_is_missing(self):
        for path in (self.key, self.certificate):
            path.unlink()
            path.symlink_to(f"/nowhere/{path.name}")
        report = self.report(status=1)
        for path in (self.key, self.certificate):
            self.assertIn(f"'server_certs/{path.name}' is a link to '/nowhere/{path.name}': "
                          "Init makes it there, if that directory is there",
                          report.texts("note", "store"))
        self.assertEqual(report.texts("wrong", "trial"),
                         [f"Init leaves this user no default certificate to use at '{self.certificate}'",
                          "One of the records below is an error"])

    def test_links_of_an_engine_and_settings_that_lead_nowhere(self):
        engine = self.lib / "libqv_traceengine.dylib"
        engine.unlink()
        for path in (engine, self.settings):
            path.symlink_to(self.root / "nowhere")
        report = self.look(1)
        self.assertIn(f"'{engine}' is no trace engine: a link that leads nowhere",
                      report.texts("wrong", "engine"))
        self.assertIn(f"'{self.settings}' is a link that leads nowhere",
                      report.everything("wrong", "assertions"))


class Environment(Site):
    def test_data_directory_relative_or_empty_is_ignored_and_told(self):
        for value in ("data", ""):
            self.environment["QVPUBAPPDATADIR"] = value
            report = self.look(1)
            self.assertIn(f"QVPUBAPPDATADIR is '{value}', which is no absolute path, and is ignored",
                          report.everything("wrong", "store"))
            self.assertEqual(report.facts("store")["path"], "/var/lib/kestrix/certstore")

    def test_data_directory_is_a_file(self):
        self.data.rmdir()
        self.data.write_text("")
        self.assertIn(f"'{self.data}', which is to hold the store, is a regular file",
                      self.look(1).everything("wrong", "store"))

    def test_data_directory_is_the_root(self):
        self.environment["QVPUBAPPDATADIR"] = "/"
        self.become_unprivileged()
        report = self.look(1)
        self.assertEqual(report.facts("store")["path"], "/certstore")
        self.assertIn("This user may not write to '/'", report.everything("wrong", "store"))

    def preload_agent(self, jobs=""):
        """Has every process load a library that speaks in children and ends those of some jobs."""
        self.compile(self.root / "agent.so", """
            #include <stdio.h>
            #include <stdlib.h>
            #include <string.h>
            #include <unistd.h>
            __attribute__((constructor)) static void f(int count, char** words) {
              if (count < 3 || strcmp(words[1], "--child") != 0) return;
              puts("agent on board");
              fflush(stdout);
              if (strstr(getenv("QVTEST_JOBS"), words[2]) != NULL) _exit(3);
            }
            """)
        self.environment.update({"LD_PRELOAD": str(self.root / "agent.so"), "QVTEST_JOBS": jobs})

    def test_agent_that_speaks_in_every_process_does_not_get_into_the_tags(self):
        self.install_engine()
        (self.tags / "qvsslinit.cfg").write_text(DEFAULT_TAGS)
        self.preload_agent()
        page = self.page("--no-init")
        self.assertIn("  Printed by the trace engine:\n    | agent on board\n", page)
        self.assertIn("  Tags as the library reads them:\n    | 1  on   RefCount\n", page)

    def test_agent_that_ends_processes_is_told_wherever_it_does(self):
        self.preload_agent("engine trial")
        report = self.report(status=1)
        self.assertEqual(report.texts("wrong", "engine"),
                         ["A process that looks for it ended with status 3"])
        self.assertEqual(report.texts("wrong", "trial"),
                         ["The process ended with status 3 in its beginning"])
        self.install_engine()
        (self.tags / "qvsslinit.cfg").write_text(DEFAULT_TAGS)
        self.environment["QVTEST_JOBS"] = "tags"
        self.assertEqual(self.look(1).texts("wrong", "tags"),
                         ["A process that reads it ended with status 3"])

    def test_data_directory_not_set(self):
        del self.environment["QVPUBAPPDATADIR"]
        facts = Report(self.call("--json", "--no-init").stdout).facts("store")
        self.assertEqual(facts["path"], "/var/lib/kestrix/certstore")
        self.assertIsNone(facts["QVPUBAPPDATADIR"])

    def test_data_directory_with_blanks_quotes_and_letters_of_all_kinds(self):
        strange = self.root / "strange 'dir' \"ä €\t𝄞"
        strange.mkdir()
        self.environment["QVPUBAPPDATADIR"] = str(strange)
        report = self.report(status=0)
        self.assertEqual(report.facts("store")["path"], str(strange / "certstore"))
        self.assertTrue((strange / "certstore" / "server_certs" / "server_0.cer").exists())
        self.assertNotIn("\t", self.page())

    def test_data_directory_that_the_locale_cannot_read_is_told(self):
        strange = self.root / "dätä"
        strange.mkdir()
        self.environment.update({"QVPUBAPPDATADIR": str(strange), "LC_ALL": "C"})
        self.assertIn("cannot be read in this locale", self.look(1).everything("wrong", "store"))

    def test_data_directory_that_is_no_text_at_all(self):
        self.environment["QVPUBAPPDATADIR"] = os.fsdecode(bytes(self.root) + b"/\xff\xfe")
        report = self.look(1)
        self.assertIn("\\xFF\\xFE", report.everything("wrong", "store"))

    def test_release_assertions(self):
        self.assertFalse(self.look(0).facts("assertions")["on"])
        settings = self.current / "vantis.ini"
        for text, level, on in (("[NVE]\nShowReleaseAsserts = true\n", "note", True),
                                ("[NVE]\nShowReleaseAsserts = False\n", "ok", False),
                                ("[NVE]\nShowReleaseAsserts = yes\n", "wrong", False),
                                ("[Other]\nShowReleaseAsserts = true\n", "note", False)):
            settings.write_text(text)
            report = self.look(1 if level == "wrong" else 0)
            self.assertEqual(report.facts("assertions")["on"], on)
            self.assertIn("elease assertions", report.everything(level, "assertions"), text)

    def test_release_assertions_by_a_directory(self):
        (self.current / "vantis.ini").mkdir()
        self.assertIn("is a directory", self.look(1).everything("wrong", "assertions"))


class Engine(Site):
    def test_missing_is_no_fault_and_tells_both_places(self):
        report = self.look(0)
        self.assertFalse(report.facts("engine")["found"])
        places = [place["place"] for place in report.facts("engine")["places"]]
        self.assertEqual(places[0], "/Library/Frameworks/libqv_traceengine.dylib")
        self.assertEqual(places[1], str(self.lib / "libqv_traceengine.dylib"))
        for place in places:
            self.assertIn(place, report.everything("ok", "engine"))

    def test_beside_the_library_is_found(self):
        self.install_engine()
        facts = self.look(0).facts("engine")
        self.assertEqual(facts["engine"], {"shows_tag_names": False,
                                           "config_directory": str(self.tags)})

    def test_in_the_search_path_of_the_loader_comes_before_the_library(self):
        self.install_engine()
        (self.root / "path").mkdir()
        shutil.copy(SITE_ENGINE, self.root / "path" / "libqv_traceengine.dylib")
        self.environment["LD_LIBRARY_PATH"] = str(self.root / "path")
        self.assertIn(str(self.root / "path" / "libqv_traceengine.dylib"),
                      self.look(0).everything("ok", "engine"))

    def test_in_memory_already_is_found(self):
        shutil.copy(SITE_ENGINE, self.root / "preloaded.so")
        self.environment["LD_PRELOAD"] = str(self.root / "preloaded.so")
        self.assertIn(f"The library takes the engine '{self.root / 'preloaded.so'}'",
                      self.look(0).texts("ok", "engine"))

    def test_is_no_library(self):
        (self.lib / "libqv_traceengine.dylib").write_text("Text, and enough of it to read.\n" * 9)
        self.assertRegex(self.look(1).everything("wrong", "engine"),
                         "is no trace engine: it cannot be opened: .*invalid ELF header")

    def test_exports_no_entry_point(self):
        self.compile(self.lib / "libqv_traceengine.dylib", "int QvNothing;\n")
        self.assertIn("it exports no GetInterface", self.look(1).everything("wrong", "engine"))

    def test_entry_point_fails(self):
        self.install_engine("failing")
        self.assertIn("its GetInterface failed with code -77",
                      self.look(1).everything("wrong", "engine"))

    def test_entry_point_that_leaves_the_status_as_it_was_has_failed(self):
        self.install_engine("forgetful")
        engine = self.lib / "libqv_traceengine.dylib"
        reason = ("its GetInterface reported a failure, for it left the status unset, with code "
                  "-2147467259: it has to clear() the status")
        report = self.look(1)
        self.assertEqual(report.texts("wrong", "engine"),
                         [f"'{engine}' is no trace engine: {reason}"])
        self.assertIn({"place": str(engine), "result": reason}, report.facts("engine")["places"])

    def test_in_a_directory_that_this_locale_cannot_read_is_not_said_to_have_been_asked(self):
        self.install_engine()
        strange = self.root / "sité"
        self.lib.rename(strange)
        self.environment["LC_ALL"] = "C"
        report = self.report("--no-init", "--library", str(strange / "libqvsslinit.so"), status=1)
        self.assertRegex(report.everything("wrong", "engine"),
                         "is no trace engine: it cannot be opened: .*No such file")

    def test_entry_point_gives_something_else(self):
        self.install_engine("another")
        self.assertIn("its GetInterface gave no trace engine, or one that was built without "
                      "run-time type information", self.look(1).everything("wrong", "engine"))

    def test_crashes(self):
        self.install_engine("crashing")
        self.assertIn("was ended by signal 6 (Aborted)", self.look(1).everything("wrong", "engine"))

    def test_hangs(self):
        self.install_engine("hanging")
        report = self.report("--no-init", "--time-limit", "1", status=1)
        self.assertIn("was not done after 1 seconds", report.everything("wrong", "engine"))


    def test_that_comes_with_the_library_is_found_and_writes_nothing(self):
        shutil.copy(BUILD / "lib" / "libqv_traceengine.dylib", self.lib)
        (self.tags / "qvsslinit.cfg").write_text(DEFAULT_TAGS)
        output = self.root / "trace.log"
        self.environment.update({"QV_TRACE_CONFIG_DIR": str(self.tags),
                                 "QV_TRACE_OUTPUT": str(output)})
        report = self.report(status=0)
        self.assertEqual(report.facts("engine")["engine"]["config_directory"], str(self.tags))
        self.assertEqual(len(report.facts("tags")["tags"]), 4)
        self.assertFalse(output.exists())


class EngineVariables(Site):
    """What the engine that comes with the library is told by the environment."""

    def setUp(self):
        super().setUp()
        shutil.copy(BUILD / "lib" / "libqv_traceengine.dylib", self.lib)
        self.environment["QV_TRACE_CONFIG_DIR"] = str(self.tags)
        self.output = self.root / "trace.log"

    def judged(self, **variables):
        """The report, its notes on the engine as (text, advice), and the facts by variable."""
        self.environment.update(variables)
        report = self.look(0)
        notes = [(finding["text"], finding["advice"])
                 for finding in report.section("engine")["findings"] if finding["level"] == "note"]
        return report, notes, {entry.pop("variable"): entry
                               for entry in report.facts("engine")["variables"]}

    def lost(self, path):
        """Why, with this output, all records are lost; empty when they are not."""
        self.environment["QV_TRACE_OUTPUT"] = str(path)
        report, notes, facts = self.judged()
        reason = facts["QV_TRACE_OUTPUT"]["reason"]
        self.assertEqual(facts["QV_TRACE_OUTPUT"], {"value": str(path), "usable": not reason,
                                                    "reason": reason})
        self.assertEqual(notes, reason and [
            (f"QV_TRACE_OUTPUT is '{path}', and all records are lost, for {reason}",
             "Name a file that the server's user may write to or make, in a directory that is "
             "there.")] or [])
        self.assertEqual(f"In this environment the trace goes to '{path}'"
                         in report.texts("ok", "engine"), not reason)
        return reason

    def test_may_name_a_file_in_the_root_directory(self):
        reason = self.lost("/qvsslinit-test-that-nobody-made.log")
        self.assertEqual(bool(reason), os.geteuid() != 0, reason)

    def test_that_are_taken_are_worth_no_note(self):
        _, notes, facts = self.judged(QV_TRACE_OUTPUT=str(self.output), QV_TRACE_BLOCKS="65536",
                                      QV_TRACE_TAG_NAMES="no")
        self.assertEqual(notes, [])
        self.assertEqual(facts, {
            name: {"value": value, "usable": True, "reason": ""} for name, value in (
                ("QV_TRACE_CONFIG_DIR", str(self.tags)), ("QV_TRACE_OUTPUT", str(self.output)),
                ("QV_TRACE_BLOCKS", "65536"), ("QV_TRACE_TAG_NAMES", "no"))})

    def test_that_are_not_set_or_change_nothing_are_worth_no_note(self):
        for variables in ({}, {"QV_TRACE_OUTPUT": "", "QV_TRACE_BLOCKS": "",
                               "QV_TRACE_TAG_NAMES": "yes"}):
            report, notes, facts = self.judged(**variables)
            self.assertEqual(notes, [])
            self.assertEqual({name for name, entry in facts.items() if not entry["usable"]}, set())
            self.assertNotIn("QV_TRACE_OUTPUT", facts)
            self.assertIn("In this environment the trace goes to standard error",
                          report.texts("ok", "engine"))

    def test_that_will_be_ignored_are_noted_each_with_what_happens_instead(self):
        report, notes, facts = self.judged(QV_TRACE_OUTPUT="trace.log", QV_TRACE_CONFIG_DIR="tags",
                                           QV_TRACE_BLOCKS="1k", QV_TRACE_TAG_NAMES="NO")
        path = "Set it to a path that begins with a slash, or not at all."
        self.assertEqual(notes, [
            ("QV_TRACE_OUTPUT is 'trace.log', which is no absolute path, and is ignored: the trace "
             "goes to standard error", path),
            ("QV_TRACE_CONFIG_DIR is 'tags', which is no absolute path, and is ignored: the tag "
             "files are in '/etc/kestrix/trace'", path),
            ("QV_TRACE_BLOCKS is '1k', which is no number from 1 to 65536 in digits alone, and is "
             "ignored: 1024 records may wait", "Set it to such a number, or not at all."),
            ("QV_TRACE_TAG_NAMES is 'NO', which is not 'no', and is ignored: records bear the name "
             "of their tag", "Set it to 'no', spelt like this, or not at all.")])
        self.assertEqual(facts["QV_TRACE_BLOCKS"],
                         {"value": "1k", "usable": False,
                          "reason": "is no number from 1 to 65536 in digits alone"})
        self.assertEqual({entry["usable"] for entry in facts.values()}, {False})
        # That is what the engine says itself.
        self.assertEqual(report.facts("engine")["engine"],
                         {"shows_tag_names": True, "config_directory": "/etc/kestrix/trace"})

    def test_output_is_judged_without_being_made_or_changed(self):
        self.assertEqual(self.lost(self.output), "")
        self.assertFalse(self.output.exists())
        self.output.write_text("a record\n")
        before = self.snapshot()
        self.assertEqual(self.lost(self.output), "")
        self.assertEqual(self.snapshot(), before)

    def test_output_that_can_never_be_a_file_is_told(self):
        missing = self.root / "missing"
        self.assertEqual(self.lost(missing / "trace.log"),
                         f"'{missing}', which is to hold it, is missing")
        self.assertEqual(self.lost(self.library / "trace.log"),
                         f"'{self.library}', which is to hold it, is a regular file")
        self.assertEqual(self.lost(self.data), "it is a directory")
        address = self.root / "socket"
        with socket.socket(socket.AF_UNIX) as listener:
            listener.bind(str(address))
            self.assertEqual(self.lost(address), "it is a socket")

    def test_output_is_what_a_link_leads_to(self):
        link = self.root / "link"
        link.symlink_to("data/trace.log")
        self.assertEqual(self.lost(link), "")
        link.unlink()
        link.symlink_to(self.root / "missing" / "trace.log")
        self.assertEqual(self.lost(link),
                         f"it is a link to '{self.root}/missing/trace.log', and "
                         f"'{self.root}/missing', which is to hold it, is missing")
        link.unlink()
        link.symlink_to("link")
        self.assertEqual(self.lost(link), "it is a link that leads nowhere")

    def test_output_that_this_user_may_not_write_to_is_told(self):
        self.output.touch()
        self.become_unprivileged()
        owner = run("stat", "-c", "%U:%G", self.output).strip()
        self.output.chmod(0o400)
        self.assertEqual(self.lost(self.output),
                         f"this user may not write to it (mode 0400, owner {owner})")
        self.data.chmod(0o500)
        self.addCleanup(self.data.chmod, 0o700)
        self.environment["QVPUBAPPDATADIR"] = str(self.current)
        self.assertEqual(self.lost(self.data / "trace.log"),
                         f"this user may not make it in '{self.data}' (mode 0500, owner {owner})")
        self.data.chmod(0o600)
        self.assertEqual(self.lost(self.data / "trace.log"),
                         "it is out of sight (Permission denied)")

    def test_mean_nothing_to_an_engine_of_others(self):
        self.install_engine()
        self.environment.update(QV_TRACE_OUTPUT="trace.log", QV_TRACE_BLOCKS="1k")
        report = self.look(0)
        self.assertIsNone(report.facts("engine")["variables"])
        self.assertNotIn("QV_TRACE", self.page("--no-init"))


class Tags(Site):
    def setUp(self):
        super().setUp()
        self.install_engine()
        self.file = self.tags / "qvsslinit.cfg"

    def table(self, report):
        return [(tag["id"], tag["name"], tag["on"]) for tag in report.facts("tags")["tags"]]

    def lines(self, text, status, level):
        self.file.write_text(text)
        report = self.look(status)
        return report, report.everything(level, "tags")

    def test_file_is_missing(self):
        self.assertIn("is not there: every tag is off", self.look(0).everything("note", "tags"))

    def test_file_is_a_directory(self):
        self.file.mkdir()
        self.assertIn("is a directory: every tag is off", self.look(1).everything("wrong", "tags"))

    def test_table_is_shown_as_read(self):
        report, _ = self.lines(DEFAULT_TAGS, 0, "ok")
        self.assertEqual(self.table(report), [(1, "RefCount", True), (4, "Initializer", True),
                                              (5, "Certificate", False), (6, "Creator", True)])
        self.assertEqual(report.facts("tags")["path"], str(self.file))
        self.assertIn("    | 5  off  Certificate\n", self.page("--no-init"))
        self.assertIn("these are off: 5", report.everything("ok", "tags"))

    def test_no_blank_before_the_first_colon(self):
        for line in ("Name:1:yes", "Name: 1 : yes"):
            report, wrong = self.lines(f"{line}\n", 1, "wrong")
            self.assertIn("Line 1 defines nothing: 'Name' has no blank before its first colon",
                          wrong)
            self.assertEqual(self.table(report), [])
        report, _ = self.lines("Name :1:yes\n", 0, "wrong")
        self.assertEqual(self.table(report), [(1, "Name", True)])

    def test_values_that_look_like_yes(self):
        for value in ("Yes", "YES", "on", "1", "true"):
            report, wrong = self.lines(f"# first\nName : 4 : {value}\n", 1, "wrong")
            self.assertIn(f"Line 2 leaves its tag off: '{value}' is not 'yes'", wrong)
            self.assertEqual(self.table(report), [(4, "Name", False)])

    def test_value_that_means_nothing_is_worth_a_note(self):
        _, notes = self.lines("Name : 4 : yes,please\n", 0, "note")
        self.assertIn("Line 1 has the value 'yes,please', which means off", notes)

    def test_numbers_out_of_range(self):
        for number in ("256", "-1", "300"):
            report, wrong = self.lines(f"Name : {number} : yes\n", 1, "wrong")
            self.assertIn(f"Line 1 has the number {number}, which is not from 0 to 255", wrong)
            self.assertEqual(self.table(report), [])
        _, wrong = self.lines("Name : 99999999999 : yes\n", 1, "wrong")
        self.assertIn("Line 1 defines nothing", wrong)

    def test_output_file_clears_tag_0(self):
        report, notes = self.lines("Output_File : 2 : out.log\n", 0, "note")
        self.assertIn("Line 1 names an output file", notes)
        self.assertEqual(self.table(report), [(0, "", False)])
        report, wrong = self.lines("Zero : 0 : yes\nOutput_File : 2 : out.log\n", 1, "wrong")
        self.assertIn("in place of the one in line 1", wrong)
        self.assertEqual(self.table(report), [(0, "", False)])

    def test_comment_that_is_none(self):
        report, wrong = self.lines("#RefCount : 1 : yes\n", 1, "wrong")
        self.assertIn("Line 1 is no comment", wrong)
        self.assertEqual(self.table(report), [(1, "#RefCount", True)])

    def test_comments_are_told_from_lines_that_define_nothing_and_from_blank_ones(self):
        report, _ = self.lines("# RefCount : 1 : yes\n\n; two:\n \t\n/three: 3\nfour\n"
                               "Off : 4 no\n", 0, "wrong")
        self.assertEqual(self.table(report), [(4, "Off", False)])
        self.assertEqual(report.facts("tags")["ignored_lines"],
                         [{"line": 1, "reason": "a comment"}, {"line": 3, "reason": "a comment"},
                          {"line": 5, "reason": "a comment"},
                          {"line": 6, "reason": "no definition"}])

    def test_lines_without_a_colon_that_are_no_comments_are_worth_a_note(self):
        for text, note in (
                ("# Name\nRefCount : 1 : yes\n\nInitializer = yes\n",
                 "Line 4 defines nothing: it has no colon"),
                ("secret = yes\n; two\nsecret = yes\nsecret = yes\n",
                 "Line 1 and 2 after it define nothing: they have no colon")):
            report, _ = self.lines(text, 0, "note")
            self.assertEqual([(finding["text"], finding["advice"])
                              for finding in report.section("tags")["findings"]
                              if "Line" in finding["text"]],
                             [(note, "Write it as 'Name : 1 : yes'.")])

    def test_missing_second_colon(self):
        report, wrong = self.lines("Name : 4 yes\n", 1, "wrong")
        self.assertIn("Line 1 leaves its tag off: 'Name' has no colon", wrong)
        self.assertEqual(self.table(report), [(4, "Name", False)])

    def shown(self):
        return self.page("--no-init", "--verbose") + self.call("--no-init", "--json").stdout

    def test_file_that_is_a_link_to_a_key_has_no_text_shown(self):
        self.install_certificate()
        secret = [line for line in self.key.read_text().splitlines() if "-----" not in line]
        self.file.symlink_to(self.key)
        shown = self.shown()
        for line in secret:
            self.assertNotIn(line, shown)

    def test_file_that_is_a_link_has_no_text_shown(self):
        other = self.root / "passwords"
        other.write_text("root:$6$secret:1:2\nroot: $6$secret\nhidden : 4 : secret\nhidden 4 secret\n"
                         "#hidden : 5 secret yes\n#hidden : 6 : on\n")
        self.file.symlink_to(other)
        shown = self.shown()
        self.assertNotIn("secret", shown)
        self.assertNotIn("hidden", shown)
        self.assertIn("Nothing of its text is shown", shown)
        self.assertIn("Line 1 defines nothing: it has no blank before its first colon", shown)

    def test_file_with_a_key_in_it_has_no_text_shown(self):
        self.file.write_text("hidden:\n-----BEGIN PRIVATE KEY-----\nsecret\nsecret : 4 : secret\n")
        shown = self.shown()
        self.assertNotIn("secret", shown)
        self.assertNotIn("hidden", shown)

    @unittest.skipIf(os.geteuid() != 0, "only root can give files away")
    def test_file_of_another_user_has_no_text_shown(self):
        self.file.write_text("hidden:secret\nhidden : 4 : secret\n")
        os.chown(self.file, 65534, 65534)
        shown = self.shown()
        self.assertNotIn("secret", shown)
        self.assertNotIn("hidden", shown)

    def test_lines_that_define_nothing_have_no_more_shown_than_a_name(self):
        self.file.write_text("user:secret\nsecret without a colon\nuser : secret\n" +
                             "x" * 40 + "secret:1:yes\n")
        shown = self.shown()
        self.assertNotIn("secret", shown)
        self.assertIn("Line 1 defines nothing: 'user' has no blank", shown)
        self.assertIn("Line 4 defines nothing: '" + "x" * 40 + "'... has no blank", shown)

    def test_later_line_wins(self):
        report, notes = self.lines("A : 4 : yes\nB : 4 : no\n", 0, "note")
        self.assertIn("Line 2 defines tag 4 again, in place of line 1", notes)
        self.assertEqual(self.table(report), [(4, "B", False)])

    def test_line_too_long(self):
        report, wrong = self.lines("x" * 1500 + "\n" + DEFAULT_TAGS, 1, "wrong")
        self.assertIn("Line 1 is longer than 1022 characters", wrong)
        self.assertEqual(len(self.table(report)), 4)

    def test_file_that_is_far_too_long_is_judged_at_its_beginning(self):
        line = "Name : 4 : " + "n" * 500 + "\n"
        report, notes = self.lines(line * 2200 + "Last : 5 : yes\n", 0, "note")
        self.assertEqual([name for _, name, _ in self.table(report)], ["Name", "Last"])
        self.assertIn("Its lines are judged up to the first megabyte alone", notes)
        judged = (1 << 20) // len(line)
        self.assertIn(f"Line {judged} has the value", notes)
        self.assertNotIn(f"Line {judged + 1} has the value", notes)

    def test_table_of_all_tags_with_long_names_is_whole(self):
        names = [f"{number:03}".ljust(120, "x") for number in range(256)]
        report, _ = self.lines("".join(f"{name} : {number} : no\n"
                                       for number, name in enumerate(names)), 0, "ok")
        self.assertEqual([tag[1] for tag in self.table(report)], names)

    def test_tag_that_the_library_does_not_have(self):
        _, notes = self.lines("Other : 7 : yes\n", 0, "note")
        self.assertIn("Tag 7 is on, and the library has none such", notes)


class Output(Site):
    def test_json_and_page_say_the_same(self):
        self.make_store()
        self.install_engine()
        (self.tags / "qvsslinit.cfg").write_text("Name:1:yes\n")
        (self.lib / CRYPTO).chmod(0o666)
        report = self.report(status=1)
        page = self.page()
        marks = {"ok": "  ok     ", "note": "  note   ", "wrong": "  WRONG  "}
        expected = []
        for section in report.json["sections"]:
            expected.append(section["title"])
            for finding in section["findings"]:
                expected.append(f"{marks[finding['level']]}{finding['text']}.")
                if finding["advice"]:
                    expected.append(f"         -> {finding['advice']}")
        shown = [line for line in page.splitlines()[1:-2]
                 if line and not line.startswith("    |") and not re.match(r"  \w.*:$", line)]
        self.assertEqual(shown, expected)
        self.assertEqual(page.count("WRONG"), report.json["wrong"])
        self.assertEqual(page.count("  note   "), report.json["notes"])

    def test_every_section_has_findings_and_an_object_of_facts(self):
        self.install_engine()
        for arguments in ((), ("--no-init",)):
            for section in self.report(*arguments, status=0).json["sections"]:
                self.assertIsInstance(section["facts"], dict, section["name"])
                self.assertNotEqual(section["findings"], [], section["name"])

    def test_every_fault_comes_with_advice(self):
        self.install_certificate(bits=1024)
        self.key.write_text("")
        (self.lib / SSL).write_text("x" * 1000)
        for section in self.report(status=1).json["sections"]:
            for finding in section["findings"]:
                if finding["level"] == "wrong":
                    self.assertNotEqual(finding["advice"], "", finding["text"])

    def test_verdict_counts(self):
        self.library.unlink()
        report = self.report(status=1)
        verdict = self.page().splitlines()[-1]
        self.assertRegex(verdict, "^(One thing is|%d things are) wrong\\." % report.json["wrong"])

    def test_help_is_status_0_and_warns_of_what_init_makes(self):
        done = self.call("--help")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        page = (SOURCES / "man" / "qvsslinit-doctor.8").read_text()
        told = re.findall(r"^\.It Fl -([a-z-]+)", page, re.M)
        self.assertIn("time-limit", told)
        self.assertEqual(told, re.findall(r"^  --([a-z-]+)", done.stdout, re.M))
        self.assertRegex(done.stdout, r"may take: 1 to 3600\n +\(default 60\)")
        self.assertIn("may take, 1 to 3600.\nThe default is 60.", page)
        self.assertRegex(done.stdout, "Exit status: 0 healthy, 1 something is wrong, 2 the command line is")
        self.assertIn("0 when nothing is wrong, 1 when something is, 2 when the command line", page)
        self.assertIn("Init makes the store", done.stdout)
        self.assertFalse(self.store.exists())

    def test_version_is_that_of_the_project(self):
        project = re.search(r"project\(qvsslinit VERSION (\S+)",
                            (SOURCES / "CMakeLists.txt").read_text()).group(1)
        self.assertEqual(run(self.doctor, "--version"), f"qvsslinit-doctor {project}\n")

    def test_usage_errors_are_status_2_and_examine_nothing(self):
        for arguments in (["--frobnicate"], ["stray"], ["--library"], ["--library", ""],
                          ["--time-limit", "0"], ["--time-limit", "soon"], ["--time-limit", "3601"],
                          ["--time-limit", "5s"],
                          ["--json=yes"], ["--no-init", "--", "x"]):
            done = self.call(*arguments)
            self.assertEqual((done.returncode, done.stdout), (2, ""), arguments)
            self.assertIn("--help", done.stderr)
            self.assertFalse(self.store.exists())

    def test_output_that_cannot_be_written_is_no_success(self):
        with open("/dev/full", "w", encoding="ascii") as full:
            done = subprocess.run([self.doctor, "--no-init"], env=self.environment, timeout=60,
                                  stdout=full, stderr=subprocess.PIPE, text=True, check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("qvsslinit-doctor: ", done.stderr)


    def test_help_that_cannot_be_written_is_no_success(self):
        with open("/dev/full", "w", encoding="ascii") as full:
            done = subprocess.run([self.doctor, "--help"], env=self.environment, timeout=60,
                                  stdout=full, stderr=subprocess.PIPE, text=True, check=False)
        self.assertEqual(done.returncode, 1)

    def test_characters_that_steer_a_terminal_are_escaped(self):
        self.make_store()
        steering = "\u0080\u0085\u009b\u009f\u2028\u2029\u202a\u202e\u2066\u2069"
        harmless = "\u00a0é\u2027\u202f\u2065\u206a€𝄞"
        (self.store / f"a{steering}b{harmless}c").touch()
        (self.store / "delete\x7f").touch()
        (self.store / os.fsdecode(b"no text\xc2")).touch()
        page = self.page()
        self.assertIn("delete\\x7F'", page)
        self.assertIn("no text\\xC2'", page)
        for character in steering:
            self.assertNotIn(character, page)
        self.assertIn("".join(f"\\x{byte:02X}" for byte in steering.encode()) + f"b{harmless}c",
                      page)


class Program(Site):
    def test_says_what_the_system_does_not_give(self):
        for limit, most, text in ((resource.RLIMIT_NOFILE, 5, "no pipe to a process can be made: "),
                                  (resource.RLIMIT_NPROC, 0, "no process can be started: ")):
            self.become_unprivileged()
            done = subprocess.run([self.doctor], env=self.environment, timeout=60, cwd=self.current,
                                  capture_output=True, text=True, check=False, **self.user,
                                  preexec_fn=lambda limits=(limit, (most, most)):
                                  resource.setrlimit(*limits))
            self.assertEqual((done.returncode, done.stdout), (1, ""))
            self.assertRegex(done.stderr, f"^qvsslinit-doctor: {text}.*\n$")

    def test_does_no_job_that_it_does_not_know(self):
        for words in (["x"], ["x", "y"], ["x", "y", "z"]):
            done = self.call("--child", *words)
            self.assertEqual((done.returncode, done.stdout, done.stderr), (1, "", ""), words)

    def test_links_no_openssl_that_could_stand_in_for_a_missing_one(self):
        needed = run("readelf", "-d", self.doctor)
        self.assertIn("libc.so", needed)
        self.assertNotRegex(needed, "libcrypto|libssl")

    def test_works_alone_from_any_place(self):
        alone = self.root / "alone"
        alone.mkdir()
        shutil.copy(self.doctor, alone)
        done = subprocess.run([alone / "qvsslinit-doctor", "--library", self.library],
                              env=self.environment, cwd="/", timeout=60, capture_output=True,
                              check=False)
        self.assertEqual(done.returncode, 0)


class Documentation(Site):
    text = (SOURCES / "docs" / "doctor.md").read_text()

    def block(self, language):
        return re.search(rf"^```{language}\n(.*?)^```", self.text, re.M | re.S).group(1)

    def stage(self):
        """The installation of the example."""
        self.install_engine()
        self.library.chmod(0o755)
        file = self.tags / "qvsslinit.cfg"
        file.write_text("RefCount:1:yes\nInitializer : 4 : yes\n")
        file.chmod(0o644)
        (self.lib / CRYPTO).rename(self.root / CRYPTO)

    @staticmethod
    def neutral(text):
        """Without what differs from machine to machine."""
        text = re.sub(r"owner \w+:\w+", "owner USER:GROUP", text)
        return re.sub(r"'/\S+/libssl\.so\S*'", "'LIBSSL'", text)

    def test_lines_that_start_it_do(self):
        lines = self.block("sh run").replace("/opt/site", str(self.root))
        page = run("/bin/sh", "-e", "-c", lines, cwd=self.current,
                   env={**self.environment, "PATH": f"{self.bin}:/usr/bin:/bin"})
        self.assertEqual(page.count(f"qvsslinit-doctor on {self.library}\n"), 2)
        self.assertEqual(page.count("\nHealthy."), 2)

    def test_shows_the_page_as_it_is(self):
        self.stage()
        page = self.page("--no-init").replace(str(self.root), "/opt/site")
        self.assertEqual(self.neutral(self.block("page")), self.neutral(page))

    def test_shows_the_json_as_it_is(self):
        self.stage()
        shown, real = json.loads(self.block("json")), self.look(1).json
        self.assertEqual(list(shown), list(real))
        for key in ("healthy", "wrong", "notes"):
            self.assertEqual(shown[key], real[key])
        self.assertEqual(list(shown["sections"][0]), list(real["sections"][0]))
        self.assertEqual(list(shown["sections"][0]["findings"][0]),
                         list(real["sections"][0]["findings"][0]))
        self.assertLessEqual(set(shown["sections"][0]["facts"]), set(real["sections"][0]["facts"]))

    def keys(self, value):
        if isinstance(value, list):
            return set().union(*(self.keys(entry) for entry in value))
        if isinstance(value, dict):
            return set(value).union(*(self.keys(entry) for entry in value.values()))
        return set()

    def test_names_every_section_in_order_and_facts_that_are_there(self):
        self.stage()
        (self.root / CRYPTO).rename(self.lib / CRYPTO)
        sections = self.report(status=1).json["sections"]
        rows = re.findall(r"^\| `(\w+)` \| (.*) \|$", self.text, re.M)
        self.assertEqual([name for name, _ in rows], [section["name"] for section in sections])
        facts = {section["name"]: self.keys(section["facts"]) for section in sections}
        # Another engine than that of the example.
        shutil.copy(BUILD / "lib" / "libqv_traceengine.dylib", self.lib)
        self.environment["QV_TRACE_CONFIG_DIR"] = str(self.tags)
        facts["engine"] |= self.keys(self.look(1).facts("engine"))
        # Init made the store: what is in it stands in the section that shows it afterwards.
        facts["store"] = facts["store_after"]
        for name, text in rows:
            if name != "store_after":
                self.assertLessEqual(set(re.findall(r"`(\w+)`", text)), facts[name])


if __name__ == "__main__":
    unittest.main()
