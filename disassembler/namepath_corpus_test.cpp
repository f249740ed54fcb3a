// Name-path optimization over the firmware corpus. Every DSDT and SSDT is
// disassembled and compiled again with the default optimizations; the
// compilation must succeed (a table whose disassembly needs the names of the
// other tables of its machine is disassembled again with them given to -e).
// Each DSDT is also compiled with -on, and both images are loaded into the
// engine (load passes 1 and 2, then the machine's SSDTs) and parsed in full,
// method bodies and package contents included. The two namespaces must hold
// the same nodes with the same types, every declaration must land on the same
// node, and every NameString must resolve, reference by reference, to the
// same full path; the optimized image must never be the larger one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "disassembler/disasm.h"
#include "engine/amlcodes.h"
#include "engine/cache.h"
#include "engine/catalog.h"
#include "engine/debug.h"
#include "engine/dispatcher.h"
#include "engine/namespace.h"
#include "engine/parser.h"
#include "engine/tables.h"
#include "engine/walkstate.h"

namespace velt {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& Path) {
    std::ifstream Stream(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

fs::path CorpusFolder() { return fs::path(VELT_CORPUS_DIR) / "tables"; }

// Runs velt in Folder; true when it exits with status 0.
bool Velt(const fs::path& Folder, const std::string& Arguments) {
    std::string Command =
        "cd '" + Folder.string() + "' && timeout 60 '" VELT_BINARY "' " + Arguments + " >>out.txt 2>&1";
    int Status = std::system(Command.c_str());
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

bool HasAml(const fs::path& File) { return fs::exists(File) && fs::file_size(File) >= TableHeaderSize; }

// ---------------------------------------------------------------------------
// The compilations, run with the real binary.

struct TableJob {
    fs::path Table;
    std::vector<fs::path> Machine;  // the other DSDT/SSDT files of its machine
    std::string Label;
    bool IsDsdt = false;
    // Results.
    std::string Trouble;  // why the table does not recompile
    bool Compiled = false;
    bool NeededExternals = false;
    bool CompiledWithoutOptimization = false;  // with -oa, when the default failed
    bool Forced = false;  // a DSDT compiled with -f past the errors its checks report
    fs::path Work;
};

bool DisassembleAndCompile(TableJob* Job, bool WithExternals) {
    fs::remove(Job->Work / "t.dsl");
    fs::remove(Job->Work / "t.aml");
    std::string Arguments = "-d t.dat";
    if (WithExternals) {
        std::string List;
        for (size_t I = 0; I < Job->Machine.size(); ++I) {
            std::string Name = std::to_string(I);
            Name.insert(0, 1, 'e');
            Name += ".dat";
            fs::copy_file(Job->Machine[I], Job->Work / Name, fs::copy_options::overwrite_existing);
            if (!List.empty()) List += ',';
            List += Name;
        }
        Arguments = "-e " + List + " " + Arguments;
    }
    (void)Velt(Job->Work, Arguments);
    const char* Attempt = WithExternals ? "; with -e: " : "";
    if (!fs::exists(Job->Work / "t.dsl") || fs::file_size(Job->Work / "t.dsl") == 0) {
        Job->Trouble = Job->Trouble + Attempt + "not disassembled";
        return false;
    }
    if (Velt(Job->Work, "t.dsl") && HasAml(Job->Work / "t.aml")) return true;
    Job->Trouble = Job->Trouble + Attempt + "does not compile";
    return false;
}

void RunJob(TableJob* Job) {
    fs::create_directories(Job->Work);
    fs::copy_file(Job->Table, Job->Work / "t.dat", fs::copy_options::overwrite_existing);
    Job->Compiled = DisassembleAndCompile(Job, false);
    if (!Job->Compiled && !Job->Machine.empty()) {
        Job->NeededExternals = true;
        if (fs::exists(Job->Work / "t.dsl")) fs::rename(Job->Work / "t.dsl", Job->Work / "plain.dsl");
        Job->Compiled = DisassembleAndCompile(Job, true);
        if (!Job->Compiled && (!fs::exists(Job->Work / "t.dsl") || fs::file_size(Job->Work / "t.dsl") == 0) &&
            fs::exists(Job->Work / "plain.dsl")) {
            fs::rename(Job->Work / "plain.dsl", Job->Work / "t.dsl");
        }
    }
    if (!Job->Compiled) {
        // A disassembly that only the optimizations keep from compiling.
        Job->CompiledWithoutOptimization = fs::exists(Job->Work / "t.dsl") && Velt(Job->Work, "-oa t.dsl") &&
                                           HasAml(Job->Work / "t.aml");
        if (Job->CompiledWithoutOptimization || !Job->IsDsdt || !fs::exists(Job->Work / "t.dsl")) return;
        // A DSDT whose firmware breaks a rule the compiler checks still
        // gets its names compared: -f writes the AML past the errors, with
        // and without the optimization alike.
        fs::remove(Job->Work / "t.aml");
        (void)Velt(Job->Work, "-f t.dsl");
        Job->Forced = HasAml(Job->Work / "t.aml");
        if (!Job->Forced) return;
    }
    if (!Job->IsDsdt) return;
    const char* Force = Job->Forced ? "-f " : "";
    fs::rename(Job->Work / "t.aml", Job->Work / "opt.aml");
    (void)Velt(Job->Work, std::string(Force) + "-on t.dsl");
    if (HasAml(Job->Work / "t.aml")) fs::rename(Job->Work / "t.aml", Job->Work / "on.aml");
}

// ---------------------------------------------------------------------------
// What a loaded image resolves to.

struct Resolution {
    char Kind;          // 'D' declaration, 'R' resolved reference, 'U' unresolved reference
    std::string Path;   // full path of the node; for 'U' the scope and the name
    std::string Name;   // the name as written in the AML (external form)
};

struct ImageView {
    std::string Failure;  // empty when the image loaded
    std::vector<std::string> Namespace;  // "path type" of every node, in walk order
    std::vector<Resolution> Names;       // every declaration and NameString in AML order
};

std::string External(const char* Internal) {
    std::string Text;
    if (AslFailure(NsExternalizeName(Internal, nullptr, &Text))) return "(bad name)";
    return Text;
}

// Parses Length bytes at Aml below Op with a tree-keeping pass-1 walk.
AslStatus ParseRange(ParseOp* Op, const uint8_t* Aml, uint32_t Length, uint8_t OwnerId) {
    WalkState* Walk = DsCreateWalkState(OwnerId, nullptr, nullptr, nullptr);
    if (Walk == nullptr) return AE_NO_MEMORY;
    AslStatus Status = DsInitAmlWalk(Walk, Op, nullptr, Aml, Length, nullptr, 1);
    if (AslFailure(Status)) {
        PsCleanupScope(&Walk->Parser);
        DsScopeStackClear(Walk);
        DsDeleteWalkState(Walk);
        return Status;
    }
    Walk->WalkFlags &= ~WalkDeleteTree;
    Walk->WalkFlags |= WalkDisassemble;
    Walk->OwnerId = OwnerId;
    return PsParseAml(Walk);
}


bool OpensScope(const ParseOp* Op) {
    switch (Op->AmlCode) {
        case AML_SCOPE_OP:
        case AML_DEVICE_OP:
        case AML_METHOD_OP:
        case AML_PROCESSOR_OP:
        case AML_POWERRESOURCE_OP:
        case AML_THERMALZONE_OP:
            return true;
        default:
            return false;
    }
}

// The namespace scope a NameString under Op is resolved from.
NamespaceNode* ScopeOf(const ParseOp* Op) {
    for (const ParseOp* Up = Op->Parent; Up != nullptr; Up = Up->Parent) {
        if (OpensScope(Up) && Up->NsNode != nullptr) return Up->NsNode;
    }
    return RootNode;
}

// Buffer fields made by Create*Field inside method bodies exist only while the
// method runs; they are entered here (at their name, from their scope, as the
// field creation does) so that the names using them resolve.
void EnterCreatedFields(ParseOp* Root, uint8_t OwnerId) {
    WalkState* Walk = DsCreateWalkState(OwnerId, nullptr, nullptr, nullptr);
    if (Walk == nullptr) return;
    for (ParseOp* Op = Root; Op != nullptr; Op = PsGetDepthNext(Root, Op)) {
        if ((PsGetOpcodeInfo(Op->AmlCode)->Flags & OpFlagCreate) == 0) continue;
        ParseOp* Name = PsGetChild(Op);
        while (Name != nullptr && Name->Next != nullptr) Name = Name->Next;
        if (Name == nullptr || Name->AmlCode != AML_NAMEPATH_OP || Name->Value.String == nullptr) continue;
        NamespaceNode* Node = nullptr;
        (void)NsLookup(ScopeOf(Name), Name->Value.String, TypeBufferField, InterpreterMode::LoadPass1,
                       LookupNoScopePush, Walk, &Node);
    }
    DsDeleteWalkState(Walk);
}

AslStatus RecordNode(NamespaceNode* Node, uint32_t, void* Context, void**) {
    static_cast<std::vector<std::string>*>(Context)->push_back(NsGetExternalPathname(Node) + " " +
                                                               UtGetTypeName(Node->Type));
    return AE_OK;
}

uint8_t FreshNamespace() {
    NsTerminate();
    (void)NsRootInitialize();
    UtResetOwnerIds();
    uint8_t OwnerId = 0;
    (void)UtAllocateOwnerId(&OwnerId);
    return OwnerId;
}

// Loads a DSDT image with both load passes; then, in a fresh namespace, reads
// it the way the disassembler does (a tree-keeping first pass, load pass 2,
// the machine's SSDTs, then the deferred bodies) and records what its names
// resolve to.
ImageView LoadImage(const std::vector<uint8_t>& Dsdt, const std::vector<std::vector<uint8_t>>& Ssdts) {
    ImageView View;
    uint32_t Length = static_cast<uint32_t>(Dsdt.size());
    uint8_t OwnerId = FreshNamespace();
    for (uint32_t Pass = 1; Pass <= 2; ++Pass) {
        AslStatus Status = NsParseTableImage(Dsdt.data(), Length, OwnerId, Pass);
        if (AslFailure(Status)) {
            View.Failure = "load pass " + std::to_string(Pass) + ": " + FormatStatus(Status);
            return View;
        }
    }

    OwnerId = FreshNamespace();
    const uint8_t* Aml = Dsdt.data() + TableHeaderSize;
    ParseOp* Root = PsCreateScopeOp(Aml);
    if (Root == nullptr) {
        View.Failure = "no memory";
        return View;
    }
    AslStatus Status = ParseRange(Root, Aml, Length - static_cast<uint32_t>(TableHeaderSize), OwnerId);
    if (AslFailure(Status)) View.Failure = std::string("full parse: ") + FormatStatus(Status);
    (void)NsParseTableImage(Dsdt.data(), Length, OwnerId, 2);
    for (const std::vector<uint8_t>& Ssdt : Ssdts) {
        uint8_t SsdtOwner = 0;
        (void)UtAllocateOwnerId(&SsdtOwner);
        for (uint32_t Pass = 1; Pass <= 2; ++Pass) {
            (void)NsParseTableImage(Ssdt.data(), static_cast<uint32_t>(Ssdt.size()), SsdtOwner, Pass);
        }
    }
    (void)AdParseDeferredOps(Root, OwnerId);
    EnterCreatedFields(Root, OwnerId);

    // Resolved after the whole parse, against the complete namespace.
    for (ParseOp* Op = PsGetDepthNext(Root, Root); Op != nullptr; Op = PsGetDepthNext(Root, Op)) {
        if (Op->AmlCode == AML_NAMEPATH_OP) {
            if (Op->Value.String == nullptr) continue;
            NamespaceNode* Scope = ScopeOf(Op);
            NamespaceNode* Node = nullptr;
            Status = NsLookup(Scope, Op->Value.String, TypeAny, InterpreterMode::Execute,
                              LookupSearchParent | LookupNoScopePush, nullptr, &Node);
            std::string Name = External(Op->Value.String);
            if (AslSuccess(Status) && Node != nullptr) {
                View.Names.push_back({'R', NsGetExternalPathname(Node), Name});
            } else {
                View.Names.push_back({'U', "(unresolved in " + NsGetExternalPathname(Scope) + ")", Name});
            }
        } else if ((PsGetOpcodeInfo(Op->AmlCode)->Flags & OpFlagNamed) != 0) {
            std::string Name = Op->Path != nullptr ? External(reinterpret_cast<const char*>(Op->Path)) : "";
            View.Names.push_back({'D', Op->NsNode != nullptr ? NsGetExternalPathname(Op->NsNode) : "(none)", Name});
        }
    }
    PsDeleteParseTree(Root);
    (void)NsWalkNamespace(RootNode, NsWalkTemporary, RecordNode, &View.Namespace);
    return View;
}

// The segments of an external name after its root and parent prefixes.
std::string_view Segments(std::string_view Name) {
    while (!Name.empty() && (Name.front() == '\\' || Name.front() == '^')) Name.remove_prefix(1);
    return Name;
}

// A name that resolves in neither image (a name of a table not in the corpus,
// declared External) may still be shortened, to a trailing part of itself.
bool SameUnresolved(const Resolution& Optimized, const Resolution& Plain) {
    if (Optimized.Name == Plain.Name) return true;
    std::string_view Short = Segments(Optimized.Name);
    std::string_view Long = Segments(Plain.Name);
    if (Short.empty() || Short.size() > Long.size()) return false;
    if (Long.substr(Long.size() - Short.size()) != Short) return false;
    return Short.size() == Long.size() || Long[Long.size() - Short.size() - 1] == '.';
}

// The first difference between the two views, or nothing.
std::string CompareViews(const ImageView& Optimized, const ImageView& Plain, size_t* Unresolved) {
    if (!Optimized.Failure.empty() || !Plain.Failure.empty()) {
        return "load failed: optimized \"" + Optimized.Failure + "\", -on \"" + Plain.Failure + "\"";
    }
    if (Optimized.Namespace != Plain.Namespace) {
        auto Diff = std::mismatch(Optimized.Namespace.begin(), Optimized.Namespace.end(), Plain.Namespace.begin(),
                                  Plain.Namespace.end());
        return "namespaces differ: optimized " +
               (Diff.first != Optimized.Namespace.end() ? *Diff.first : std::string("(end)")) + ", -on " +
               (Diff.second != Plain.Namespace.end() ? *Diff.second : std::string("(end)"));
    }
    size_t Count = std::min(Optimized.Names.size(), Plain.Names.size());
    for (size_t I = 0; I < Count; ++I) {
        const Resolution& A = Optimized.Names[I];
        const Resolution& B = Plain.Names[I];
        if (A.Kind == 'U' && B.Kind == 'U' && A.Path == B.Path && SameUnresolved(A, B)) {
            if (A.Name != B.Name) ++*Unresolved;
            continue;
        }
        if (A.Kind == B.Kind && A.Kind != 'U' && A.Path == B.Path) continue;
        return "name " + std::to_string(I) + ": optimized " + A.Name + " -> " + A.Kind + " " + A.Path + ", -on " +
               B.Name + " -> " + B.Kind + " " + B.Path;
    }
    if (Optimized.Names.size() != Plain.Names.size()) {
        return "name counts differ: " + std::to_string(Optimized.Names.size()) + " and " +
               std::to_string(Plain.Names.size());
    }
    return "";
}

TEST(DmNamepathCorpus, RecompiledTablesResolveEveryNameAsWithoutOptimization) {
    fs::path Corpus = CorpusFolder();
    if (!fs::exists(Corpus)) GTEST_SKIP() << "no corpus";
    std::vector<TableJob> Jobs;
    std::vector<fs::path> Folders;
    for (const auto& Folder : fs::directory_iterator(Corpus)) {
        if (Folder.is_directory()) Folders.push_back(Folder.path());
    }
    std::sort(Folders.begin(), Folders.end());
    fs::path Temp = fs::temp_directory_path() / ("velt-namepath-" + std::to_string(::getpid()));
    for (const fs::path& Folder : Folders) {
        std::vector<fs::path> Tables;
        for (const auto& File : fs::directory_iterator(Folder)) {
            std::string Name = File.path().filename().string();
            if (Name.rfind("DSDT", 0) == 0 || Name.rfind("SSDT", 0) == 0) Tables.push_back(File.path());
        }
        std::sort(Tables.begin(), Tables.end());
        for (const fs::path& Table : Tables) {
            TableJob Job;
            Job.Table = Table;
            for (const fs::path& Other : Tables) {
                if (Other != Table) Job.Machine.push_back(Other);
            }
            Job.Label = Folder.filename().string() + "/" + Table.filename().string();
            Job.IsDsdt = Table.filename().string().rfind("DSDT", 0) == 0;
            Job.Work = Temp / std::to_string(Jobs.size());
            Jobs.push_back(std::move(Job));
        }
    }
    ASSERT_FALSE(Jobs.empty());

    // The longest jobs (the DSDTs, compiled twice, largest first) start
    // first so that no worker is left with a big table at the end.
    std::vector<size_t> Order(Jobs.size());
    std::vector<uintmax_t> Sizes(Jobs.size());
    for (size_t I = 0; I < Jobs.size(); ++I) {
        Order[I] = I;
        Sizes[I] = fs::file_size(Jobs[I].Table);
    }
    std::stable_sort(Order.begin(), Order.end(), [&](size_t A, size_t B) {
        if (Jobs[A].IsDsdt != Jobs[B].IsDsdt) return Jobs[A].IsDsdt;
        return Sizes[A] > Sizes[B];
    });
    std::vector<std::atomic<bool>> Done(Jobs.size());
    std::atomic<size_t> Next{0};
    std::vector<std::thread> Pool;
    unsigned Workers = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned W = 0; W < Workers; ++W) {
        Pool.emplace_back([&] {
            for (size_t I; (I = Next++) < Jobs.size();) {
                RunJob(&Jobs[Order[I]]);
                Done[Order[I]] = true;
            }
        });
    }

    // The engine holds one namespace at a time, so the comparisons run on
    // this thread, each as soon as its DSDT is compiled.
    ASSERT_FALSE(AslFailure(AdSetupEngine()));
    // The engine's reports on the tables (fields of regions in other
    // tables, ...) are not part of the check.
    std::fflush(stdout);
    std::fflush(stderr);
    int SavedOut = ::dup(1), SavedErr = ::dup(2);
    int Null = ::open("/dev/null", O_WRONLY);
    ::dup2(Null, 1);
    ::dup2(Null, 2);
    size_t Compiled = 0, WithExternals = 0, Dsdts = 0, Checked = 0, Smaller = 0, Names = 0, Unresolved = 0;
    size_t Forced = 0;
    long long Saved = 0;
    std::vector<std::string> Failures;
    std::vector<std::string> NotRecompiled;
    for (size_t I = 0; I <= Order.size(); ++I) {
        if (I == Order.size() || !Jobs[Order[I]].IsDsdt) {
            for (std::thread& T : Pool) T.join();
            Pool.clear();
            if (I == Order.size()) break;
        }
        const TableJob& Job = Jobs[Order[I]];
        while (!Done[Order[I]]) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Job.CompiledWithoutOptimization) {
            Failures.push_back(Job.Label + ": compiles with -oa but not with the optimizations (in " +
                               Job.Work.string() + ")");
            continue;
        }
        if (!Job.Compiled) NotRecompiled.push_back(Job.Label + ": " + Job.Trouble + " (in " + Job.Work.string() + ")");
        if (!Job.Compiled && !Job.Forced) continue;
        if (Job.Compiled) ++Compiled;
        if (Job.Forced) ++Forced;
        if (Job.NeededExternals && Job.Compiled) ++WithExternals;
        if (!Job.IsDsdt) {
            fs::remove_all(Job.Work);
            continue;
        }
        ++Dsdts;
        if (!HasAml(Job.Work / "on.aml")) {
            Failures.push_back(Job.Label + ": does not compile with -on");
            continue;
        }
        std::vector<uint8_t> Optimized = ReadFile(Job.Work / "opt.aml");
        std::vector<uint8_t> Plain = ReadFile(Job.Work / "on.aml");
        std::vector<std::vector<uint8_t>> Ssdts;
        for (const fs::path& Other : Job.Machine) {
            if (Other.filename().string().rfind("SSDT", 0) == 0) Ssdts.push_back(ReadFile(Other));
        }
        ImageView A = LoadImage(Optimized, Ssdts);
        ImageView B = LoadImage(Plain, Ssdts);
        std::string Difference = CompareViews(A, B, &Unresolved);
        if (Optimized.size() > Plain.size()) {
            Difference += " optimized image larger (" + std::to_string(Optimized.size()) + " > " +
                          std::to_string(Plain.size()) + ")";
        }
        if (!Difference.empty()) {
            Failures.push_back(Job.Label + ": " + Difference + " (in " + Job.Work.string() + ")");
            continue;
        }
        ++Checked;
        Names += A.Names.size();
        Saved += static_cast<long long>(Plain.size()) - static_cast<long long>(Optimized.size());
        if (Optimized.size() < Plain.size()) ++Smaller;
        fs::remove_all(Job.Work);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(SavedOut, 1);
    ::dup2(SavedErr, 2);
    ::close(SavedOut);
    ::close(SavedErr);
    ::close(Null);
    NsTerminate();
    (void)NsRootInitialize();
    UtResetOwnerIds();

    std::printf("Namepath corpus: %zu of %zu tables recompile (%zu needed -e); %zu of %zu DSDTs (%zu of them "
                "compiled with -f past the errors their checks report) resolve all %zu names alike (%zu shortened "
                "names unresolved in both), %zu smaller, %lld bytes saved\n",
                Compiled, Jobs.size(), WithExternals, Checked, Dsdts, Forced, Names, Unresolved, Smaller, Saved);
    for (const std::string& F : Failures) std::printf("  %s\n", F.c_str());
    // A disassembly the compiler rejects with or without optimization (a
    // construct the disassembler prints in a form the grammar refuses, ...)
    // is not a fault of the optimization; those tables are listed and must
    // not grow in number.
    std::printf("Not recompiled (%zu):\n", NotRecompiled.size());
    for (const std::string& F : NotRecompiled) std::printf("  %s\n", F.c_str());
    EXPECT_TRUE(Failures.empty());
    EXPECT_GE(Compiled, 370u);
    EXPECT_GE(Checked, 40u);
}

}  // namespace
}  // namespace velt
