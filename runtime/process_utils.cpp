/*
 * Turns a Windows-style command line into a host program plus arguments and starts it through the
 * platform layer, either waiting while messages keep being processed or not waiting at all.
 * ParseCommandLine picks the program part, which is either the quoted part or the shortest
 * blank-separated prefix that FindProgram resolves. FindProgram and FindOnDrives map that part to
 * a host path through the drives. For a program that is not classified as Windows, arguments
 * naming files on mounted drives become host paths. Start runs the result, using the resolved
 * current folder when it is an existing directory. RunAndWait, RunProgram and WaitWithMessageLoop
 * differ only in whether they wait and how a failure is reported.
 */
#include "runtime/process_utils.h"

#include "core/app_services.h"
#include "core/drives.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/strings.h"
#include "platform/exceptions.h"

#include <chrono>

namespace qva {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The host path of an existing file named by a Windows path, trying ".exe" when the name has no
// extension; empty (and why in failure) otherwise.
std::string FindOnDrives(const std::string& path, std::string& failure) {
    // The path as given is tried first, and ".exe" is added only when it has no extension:
    // "C:\tools\run" tries "C:\tools\run", then "C:\tools\run.exe".
    std::vector<std::string> candidates{path};
    if (ExtractFileExt(path).empty()) candidates.push_back(path + ".exe");
    for (const std::string& c : candidates) {
        try {
            const TResolvedPath r = Drives().ResolveChecked(c);
            if (r.exists && !r.isDir) return r.host;
        } catch (const EPathError& e) {
            // A path error ends the search at once, so the ".exe" form is not tried after an error
            // on the plain name.
            failure = e.Message;
            return {};
        }
    }
    // Reached when every candidate resolves but none is an existing non-directory.
    failure = Format("File \"%s\" does not exist", path);
    return {};
}

// A name without folder is looked for where Windows looks (the current folder, the Windows folders),
// then left to the host's search path.
std::string FindProgram(const std::string& name, std::string& failure) {
    // Any backslash, slash or colon counts as a folder, so "C:x.exe" is resolved as given and not
    // searched for.
    const bool hasFolder = name.find_first_of("\\/:") != std::string::npos;
    if (hasFolder) return FindOnDrives(name, failure);
    // Failures in these folders are dropped, and an unfound name comes back unchanged and
    // non-empty. Callers therefore treat a bare name as found, and it is started under that name.
    for (const std::string& dir : {Drives().GetCurrentDir(), WindowsDirectory(), SystemDirectory()}) {
        std::string ignored;
        const std::string host = FindOnDrives(IncludeTrailingBackslash(dir) + name, ignored);
        if (!host.empty()) return host;
    }
    return name;
}

// Arguments naming files on the mapped drives reach a native program as host paths, which is the
// only form it can open.
std::string HostArgument(const std::string& arg) {
    // Only the "X:\..." form is considered; relative paths and switches pass through unchanged.
    if (arg.size() < 3 || arg[1] != ':' || arg[2] != '\\') return arg;
    const char letter = DriveLetterOf(arg);
    if (!letter || !Drives().IsMounted(letter)) return arg;
    try {
        return Drives().Resolve(arg).host;
    } catch (const EPathError&) {
        return arg;
    }
}

// Answers null with the parser's reason when no host program was found.
std::unique_ptr<platform::Process> Start(std::string_view commandLine, bool newGroup, std::string& failure) {
    TCommandLine cmd = ParseCommandLine(commandLine);
    if (cmd.hostProgram.empty()) {
        failure = cmd.failure;
        return nullptr;
    }
    platform::ProcessStartOptions options;
    options.newProcessGroup = newGroup;
    try {
        const TResolvedPath cwd = Drives().Resolve(Drives().GetCurrentDir());
        // When the current folder does not resolve to an existing directory, the working-directory
        // option is left unset.
        if (cwd.exists && cwd.isDir) options.workingDirectory = cwd.host;
    } catch (const EPathError&) {
    }
    return platform::Process::Start(cmd.hostProgram, cmd.arguments, failure, options);
}

}  // namespace

TCommandLine ParseCommandLine(std::string_view commandLine) {
    TCommandLine cmd;
    size_t i = 0;
    while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
    std::string_view rest;
    if (i < commandLine.size() && commandLine[i] == '"') {
        // With no closing quote, the program is the rest of the line and no arguments remain; an
        // empty "" leaves the program empty.
        const size_t close = commandLine.find('"', i + 1);
        cmd.program = std::string(commandLine.substr(i + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                             : close - i - 1));
        rest = close == std::string_view::npos ? std::string_view() : commandLine.substr(close + 1);
        if (!cmd.program.empty()) cmd.hostProgram = FindProgram(cmd.program, cmd.failure);
    } else {
        // Each blank may belong to the name; the shortest name that is a file wins.
        size_t end = i;
        std::string firstFailure;
        while (end < commandLine.size()) {
            while (end < commandLine.size() && !IsBlank(commandLine[end])) ++end;
            // Each pass widens the candidate up to the next blank: "C:\Program Files\x.exe a"
            // tries "C:\Program", then "C:\Program Files\x.exe", and stops there if that file
            // exists.
            const std::string candidate(commandLine.substr(i, end - i));
            std::string failure;
            const std::string host = FindProgram(candidate, failure);
            // The first word is kept as the program, its arguments and its failure, so when no
            // prefix is found the error names the first word.
            if (cmd.program.empty()) {
                cmd.program = candidate;
                firstFailure = failure;
                rest = commandLine.substr(end);
            }
            if (!host.empty()) {
                cmd.program = candidate;
                cmd.hostProgram = host;
                rest = commandLine.substr(end);
                break;
            }
            while (end < commandLine.size() && IsBlank(commandLine[end])) ++end;
        }
        if (cmd.hostProgram.empty()) cmd.failure = firstFailure;
    }
    // A blank or empty line lands here, and this reason replaces any lookup failure.
    if (cmd.program.empty()) cmd.failure = "No program given";
    cmd.arguments = platform::SplitCommandLine(rest);
    // Only programs not classified as Windows get their drive-path arguments rewritten to host
    // paths.
    if (!cmd.hostProgram.empty() && platform::ClassifyProgram(cmd.hostProgram) != platform::ProgramKind::Windows)
        for (std::string& a : cmd.arguments) a = HostArgument(a);
    return cmd;
}

void WaitWithMessageLoop(const TProcessHandle& handle) {
    // A null handle fails before any waiting starts.
    if (!handle) throw EOSError("LowUtils.WaitWithMessageLoop");
    // Short waits keep the interface as responsive as a wait on messages would.
    while (!handle->Wait(10)) AppServices().ProcessMessages();
}

uint32_t RunAndWait(std::string_view program, std::string_view parameters, const TRunIdleProc& idle, void* data,
                    std::string* failure) {
    // The parts are joined without quoting, so a program path containing blanks is found by the
    // prefix search in ParseCommandLine.
    std::string commandLine(program);
    commandLine += ' ';
    commandLine += parameters;
    std::string why;
    // Starts without a new process group, unlike RunProgram.
    const std::unique_ptr<platform::Process> p = Start(commandLine, false, why);
    if (!p) {
        if (failure) *failure = why;
        return kRunFailed;
    }
    // Polls every 100 ms and calls idle before processing messages on each pass that finds the
    // program still running.
    while (!p->Wait(100)) {
        if (idle) idle(data);
        AppServices().ProcessMessages();
    }
    return p->ExitCode();
}

TProcessHandle RunProgram(std::string_view commandLine) {
    std::string why;
    std::unique_ptr<platform::Process> p = Start(commandLine, true, why);
    // The parser's or platform's reason follows on a second line.
    if (!p) throw EOSError(Format("CreateProcess failed with AppName = %s", commandLine) + "\n" + why);
    return TProcessHandle(std::move(p));
}

}  // namespace qva
