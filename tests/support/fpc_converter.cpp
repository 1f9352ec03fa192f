/*
 * Builds and runs an external reference converter between object text and binary streams. On the
 * first FpcConverter call, the embedded Pascal program is written to a per-process temporary
 * folder and compiled with fpc. RunFpcConverter then runs the result through the shell on file
 * paths. It reads the loop time from stdout and errors from stderr. The build outcome (a path or a
 * failure reason) is kept in function statics for the rest of the process, and a static destructor
 * removes the folder at exit.
 */
#include "fpc_converter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace qva::test {
namespace {

// Reads the whole input into memory first so that timing covers the conversion, then converts
// it `repetitions` times; the object text may hold one block.
const char* const kSource = R"PAS(program objconv;
{$mode objfpc}{$H+}
uses Classes, SysUtils, DateUtils;
var
  inp, outp: TMemoryStream;
  mode: string;
  reps, i: Integer;
  t0: TDateTime;
begin
  mode := ParamStr(1);
  reps := 1;
  if ParamCount >= 4 then reps := StrToInt(ParamStr(4));
  inp := TMemoryStream.Create;
  outp := TMemoryStream.Create;
  try
    inp.LoadFromFile(ParamStr(2));
    t0 := Now;
    for i := 1 to reps do
    begin
      inp.Position := 0;
      outp.Clear;
      if mode = 'txt2bin' then ObjectTextToBinary(inp, outp)
      else if mode = 'bin2txt' then ObjectBinaryToText(inp, outp)
      else raise Exception.Create('unknown mode ' + mode);
    end;
    WriteLn(MilliSecondsBetween(Now, t0));
    outp.SaveToFile(ParamStr(3));
  except
    on E: Exception do
    begin
      WriteLn(StdErr, E.ClassName, ': ', E.Message);
      Halt(1);
    end;
  end;
end.
)PAS";

// Wraps the text in single quotes for the shell; each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's turns into 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'') r += "'\\''";
        else r += c;
    }
    return r + "'";
}

// Reads the whole file in binary mode, with no line-end translation.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

// Removes the per-process build folder when the process ends.
struct BuildFolder {
    std::filesystem::path Dir;
    // Runs at normal process exit because the owner is a function-local static; the error_code
    // overload keeps a failed removal from throwing then, and an empty Dir means no folder was
    // made.
    ~BuildFolder() {
        std::error_code ec;
        if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
    }
};

std::string FpcConverter(std::string* why) {
    static std::once_flag once;
    static std::string path, reason;
    static BuildFolder folder;
    // call_once runs the check and build a single time even with concurrent callers; every later
    // call just reads path and reason.
    std::call_once(once, [] {
        // `command -v` exits nonzero when fpc is not on the PATH.
        if (std::system("command -v fpc >/dev/null 2>&1") != 0) {
            reason = "fpc (Free Pascal) is not installed";
            return;
        }
        // The process id keeps test processes running side by side from sharing one folder.
        const auto dir = std::filesystem::temp_directory_path() / ("qva_fpc_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        folder.Dir = dir;
        {
            std::ofstream src(dir / "objconv.pas");
            src << kSource;
        }
        const std::string cmd = "cd " + Quote(dir.string()) + " && fpc -O2 objconv.pas > build.log 2>&1";
        // Both the exit status and the presence of the binary are checked; the build log goes into
        // the reason.
        if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(dir / "objconv")) {
            reason = "fpc could not build the reference converter: " + Slurp(dir / "build.log");
            return;
        }
        path = (dir / "objconv").string();
    });
    if (why) *why = reason;
    return path;
}

int RunFpcConverter(const std::string& converter, const std::string& mode, const std::string& in,
                    const std::string& out, int repetitions, std::string* errors, double* millis) {
    // The program's stdout and stderr go to side files next to `out`, which are read and then
    // removed.
    const std::string errFile = out + ".err", outFile = out + ".time";
    const std::string cmd = Quote(converter) + " " + mode + " " + Quote(in) + " " + Quote(out) + " " +
                            std::to_string(repetitions) + " > " + Quote(outFile) + " 2> " + Quote(errFile);
    const int rc = std::system(cmd.c_str());
    if (errors) *errors = Slurp(errFile);
    // The program prints the milliseconds of its conversion loop on stdout; atof gives 0 when
    // nothing numeric arrived.
    if (millis) *millis = std::atof(Slurp(outFile).c_str());
    std::filesystem::remove(errFile);
    std::filesystem::remove(outFile);
    // system answers a wait status: a normal exit gives its exit code, and anything else gives 1.
    return rc == 0 ? 0 : (WIFEXITED(rc) ? WEXITSTATUS(rc) : 1);
}

}  // namespace qva::test
