// The library's source rules as a clang-tidy module (check qorv-source-rules), loaded with --load: each rule
// reads what a name is (its declaration, its type, the macro a statement came from, the file the
// preprocessor opened), not how it is spelled, so that an alias, a macro, decltype, a template parameter or
// a string changes no verdict. One walk of each translation unit's AST serves every rule, beside the
// clang-tidy checks run in the same parse (bugprone-exception-escape).
//
// Each rule says what is allowed and refuses the rest: its allowlist is a file beside this one
// (<rule>.allow under the option Lists, one entry a line with its reason after '#'), so that a form nobody
// listed is refused rather than passed.
//
// A finding is reported at the place that decides it, in the file whose path the rule judges: where its text
// is written (a macro's body in the macro's file), or, for text the preprocessor made (a pasted name, a
// command-line macro), where it was expanded. Paths are read relative to the option Root (the source tree
// or a fixture that mirrors it); files elsewhere (the standard library, the platform's stand-ins) are not
// judged. Each message starts with its rule's name, which tests/source_rules/check_sources.sh reads.
#include <clang-tidy/ClangTidyCheck.h>
#include <clang-tidy/ClangTidyModule.h>
#include <clang-tidy/ClangTidyModuleRegistry.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/Mangle.h>
#include <clang/AST/RecursiveASTVisitor.h>
#include <clang/Basic/Builtins.h>
#include <clang/Lex/Lexer.h>
#include <clang/Lex/MacroInfo.h>
#include <clang/Lex/PPCallbacks.h>
#include <clang/Lex/Preprocessor.h>
#include <llvm/ADT/StringSet.h>
#include <llvm/Support/FileSystem.h>
#include <llvm/Support/MemoryBuffer.h>
#include <llvm/Support/Path.h>
#include <llvm/Support/Regex.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace clang;
using namespace clang::ast_matchers;

namespace qorv_rules {
namespace {

bool starts(llvm::StringRef s, llvm::StringRef prefix) { return s.startswith(prefix); }

// An allowlist: its entries, each a glob ('*' any run of characters) read from one line of its file, the
// text after '#' being the entry's reason. A list that cannot be read allows nothing and says so.
class Allowlist {
 public:
  void read(const std::string& folder, const char* name) {
    std::string path = folder + "/" + name;
    auto buffer = llvm::MemoryBuffer::getFile(path);
    if (!buffer) {
      llvm::errs() << "error: qorv-source-rules cannot read its list " << path << "\n";
      return;
    }
    llvm::SmallVector<llvm::StringRef, 64> lines;
    (*buffer)->getBuffer().split(lines, '\n');
    for (llvm::StringRef line : lines) {
      llvm::StringRef entry = line.split('#').first.trim();
      if (entry.empty()) continue;
      entries_.push_back(entry.str());
      std::string pattern = "^";
      for (char c : entry) {
        if (c == '*')
          pattern += ".*";
        else if (std::strchr("\\^$.|?+()[]{}", c))
          pattern += std::string("\\") + c;
        else
          pattern += c;
      }
      patterns_.emplace_back(pattern + "$");
    }
  }
  bool allows(llvm::StringRef key) const {
    for (const llvm::Regex& r : patterns_)
      if (r.match(key)) return true;
    return false;
  }
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
  std::vector<llvm::Regex> patterns_;
};

// Where each kind of code lives, by path under the root.
bool library_path(llvm::StringRef rel) {
  for (const char* folder : {"api/", "internal/", "ucf/", "opt/", "emitter/", "include/"})
    if (starts(rel, folder)) return true;
  return false;
}
bool plan_code(llvm::StringRef rel) {
  return rel == "include/qorv/plan.hpp" || starts(rel, "include/qorv/plans/") || rel == "internal/device_arch.cpp";
}
// The fronts, beside plan code the one place a plan is built: the front layer (api/: the fronts of its
// routines, and the OpenMP entries and back ends, each the front of its own call), the fronts of the ucf/
// routines, and the exported kernel entries, which check their arguments and then choose their kernel.
bool front(llvm::StringRef rel) {
  static const llvm::StringSet<> fronts = {"ucf/cholesky/front.hpp",
                                           "ucf/cholesky_batch/group.hpp",
                                           "ucf/cholesky_batch/strided.hpp",
                                           "ucf/cholesky_inverse/potri.hpp",
                                           "ucf/cholesky_solve/potrs.hpp",
                                           "ucf/cholesky_solve/potrs_batch.hpp",
                                           "ucf/geinv_batch/geinv_batch.hpp",
                                           "ucf/gels/gels.hpp",
                                           "ucf/gels/batch.hpp",
                                           "ucf/gels/batch_group.hpp",
                                           "ucf/geqrf/geqrf.hpp",
                                           "ucf/geqrf_batch/geqrf_batch.hpp",
                                           "ucf/gesv/gesv.hpp",
                                           "ucf/getrs_batch/getrs_batch_group.hpp",
                                           "ucf/host_only/matrix_vector.hpp",
                                           "ucf/host_only/apply_q.hpp",
                                           "ucf/orthogonal/front.hpp",
                                           "ucf/ormqr_batch/ormqr_batch.hpp",
                                           "ucf/orgqr_batch/orgqr_batch.hpp",
                                           "ucf/trtri/front.hpp",
                                           "ucf/trtrs_batch/trtrs_batch.hpp",
                                           "internal/opencl/entries.hpp",
                                           "internal/opencl_sycl/entries.hpp"};
  return starts(rel, "api/") || fronts.count(rel);
}
// The device-BLAS adapter and its tables, the one place the GPU BLAS is named.
bool blas_adapter(llvm::StringRef rel) {
  return rel == "include/qorv/device_blas.hpp" || rel == "include/qorv/sibling_blas.hpp" ||
         rel == "include/qorv/host_blas.hpp" || rel == "include/tavrin/qorv/lapack/internal_blas.hpp";
}

// The layer of a path, as the layer table names it (include/qorv, include/tavrin, or the folder right under
// the root: api, ucf, internal, opt, emitter), and its family (a folder right under api/, ucf/, internal/ or
// opt/; ucf/common/ is the ucf fronts' shared folder, no family).
std::string layer(llvm::StringRef rel) {
  if (starts(rel, "include/qorv/")) return "include/qorv";
  if (starts(rel, "include/tavrin/")) return "include/tavrin";
  return rel.split('/').first.str();
}
std::string family(llvm::StringRef rel) {
  if (starts(rel, "ucf/common/")) return "";
  for (const char* top : {"api/", "ucf/", "internal/", "opt/"}) {
    if (!starts(rel, top)) continue;
    llvm::StringRef rest = rel.drop_front(std::strlen(top));
    size_t slash = rest.find('/');
    if (slash == llvm::StringRef::npos) return "";
    return (llvm::Twine(top) + rest.take_front(slash)).str();
  }
  return "";
}
bool in_namespace(const Decl* d, llvm::StringRef qualified) {
  const auto* ns = dyn_cast_or_null<NamespaceDecl>(d->getDeclContext()->getEnclosingNamespaceContext());
  return ns && ns->getQualifiedNameAsString() == qualified;
}
// Whether d sits in namespace sycl or one nested in it (inline namespaces of an implementation included).
bool in_sycl(const Decl* d) {
  for (const DeclContext* c = d->getDeclContext(); c; c = c->getParent())
    if (const auto* ns = dyn_cast<NamespaceDecl>(c))
      if (!ns->isInline() && isa<TranslationUnitDecl>(ns->getParent()->getRedeclContext()) && ns->getName() == "sycl")
        return true;
  return false;
}
bool in_std(const Decl* d) { return d->getDeclContext()->getRedeclContext()->isStdNamespace(); }
bool global_or_std(const Decl* d) {
  const DeclContext* c = d->getDeclContext()->getRedeclContext();
  return c->isTranslationUnit() || c->isStdNamespace();
}

// What the best-known refused calls do, for their message: those that end or signal the process or a
// thread, replace its program or write its environment, by the C library's and the standard library's names.
// The rule itself is process.allow's list: a call of any function it does not name is refused.
const char* process_end(const FunctionDecl* f) {
  static const std::map<std::string, const char*> names = {
      {"abort", "ends the process"},
      {"exit", "ends the process"},
      {"_exit", "ends the process"},
      {"_Exit", "ends the process"},
      {"quick_exit", "ends the process"},
      {"terminate", "ends the process"},
      {"__assert_fail", "ends the process (a failed assert)"},
      {"__assert_perror_fail", "ends the process (a failed assert)"},
      {"__assert", "ends the process (a failed assert)"},
      {"pthread_exit", "ends the calling thread"},
      {"thrd_exit", "ends the calling thread"},
      {"raise", "raises a signal"},
      {"kill", "raises a signal"},
      {"killpg", "raises a signal"},
      {"pthread_kill", "raises a signal"},
      {"sigqueue", "raises a signal"},
      {"tgkill", "raises a signal"},
      {"alarm", "raises a signal (later)"},
      {"ualarm", "raises a signal (later)"},
      {"setitimer", "raises a signal (later)"},
      {"signal", "changes how the process takes a signal"},
      {"sigaction", "changes how the process takes a signal"},
      {"pthread_cancel", "ends a thread"},
      {"pause", "waits for a signal"},
      {"system", "runs a program"},
      {"popen", "runs a program"},
      {"fork", "forks the process"},
      {"vfork", "forks the process"},
      {"execl", "replaces the program"},
      {"execle", "replaces the program"},
      {"execlp", "replaces the program"},
      {"execv", "replaces the program"},
      {"execve", "replaces the program"},
      {"execvp", "replaces the program"},
      {"execvpe", "replaces the program"},
      {"fexecve", "replaces the program"},
      {"setenv", "writes the environment"},
      {"putenv", "writes the environment"},
      {"unsetenv", "writes the environment"},
      {"clearenv", "writes the environment"}};
  switch (f->getBuiltinID()) {
    case Builtin::BI__builtin_trap:
    case Builtin::BI__builtin_debugtrap:
      return "ends the process (a trap)";
    case Builtin::BI__builtin_abort:
      return "ends the process";
    default:
      break;
  }
  if (!f->getIdentifier() || !global_or_std(f)) return nullptr;
  if (f->getName() == "terminate" && !in_std(f)) return nullptr;
  auto it = names.find(f->getName().str());
  return it == names.end() ? nullptr : it->second;
}

class SourceRulesCheck;

// The preprocessor's part: which macro each expansion came from, and the includes as it resolved them.
class Preprocessing : public PPCallbacks {
 public:
  Preprocessing(SourceRulesCheck& check, const SourceManager& sm) : check_(check), sm_(sm) {}
  void MacroExpands(const Token& name, const MacroDefinition& md, SourceRange range, const MacroArgs*) override;
  void InclusionDirective(SourceLocation hash, const Token&, StringRef file_name, bool angled, CharSourceRange,
                          const FileEntry* file, StringRef, StringRef, const Module*,
                          SrcMgr::CharacteristicKind) override;
  void FileChanged(SourceLocation loc, FileChangeReason reason, SrcMgr::CharacteristicKind, FileID) override;
  void SourceRangeSkipped(SourceRange range, SourceLocation) override;
  void EndOfMainFile() override;

 private:
  SourceRulesCheck& check_;
  const SourceManager& sm_;
  // Each library file's inclusions in this unit, and the lines each inclusion skipped (a condition's
  // lines between its directives).
  std::map<std::string, std::vector<FileID>> entered_;
  std::map<FileID, std::vector<std::pair<unsigned, unsigned>>> skipped_;
};

class SourceRulesCheck : public tidy::ClangTidyCheck {
 public:
  SourceRulesCheck(StringRef name, tidy::ClangTidyContext* context)
      : ClangTidyCheck(name, context),
        root_(folder(Options.get("Root", ""))),
        build_(folder(Options.get("Build", ""))),
        lists_(Options.get("Lists", "")),
        kept_(Options.get("Kept", "")) {
    device_.read(lists_, "device_questions.allow");
    roads_.read(lists_, "road_uses.allow");
    macros_.read(lists_, "macro_statements.allow");
    layers_.read(lists_, "layers.allow");
    process_.read(lists_, "process.allow");
    noexcept_.read(lists_, "noexcept_calls.allow");
  }
  void storeOptions(tidy::ClangTidyOptions::OptionMap& opts) override {
    Options.store(opts, "Root", root_);
    Options.store(opts, "Build", build_);
    Options.store(opts, "Lists", lists_);
    Options.store(opts, "Kept", kept_);
  }
  void registerPPCallbacks(const SourceManager& sm, Preprocessor* pp, Preprocessor*) override {
    pp->addPPCallbacks(std::make_unique<Preprocessing>(*this, sm));
  }
  void registerMatchers(MatchFinder* finder) override { finder->addMatcher(translationUnitDecl().bind("tu"), this); }
  void check(const MatchFinder::MatchResult& result) override;

  // The path under the root of a file, "" for a file outside the library's folders there.
  std::string relative(FileID id, const SourceManager& sm) {
    auto cached = paths_.find(id);
    if (cached != paths_.end()) return cached->second;
    std::string rel;
    if (const FileEntry* f = sm.getFileEntryForID(id)) rel = relative(f);
    paths_[id] = rel;
    return rel;
  }
  static std::string real_path(const FileEntry* f) {
    llvm::StringRef real = f->tryGetRealPathName();
    return real.empty() ? f->getName().str() : real.str();
  }
  std::string relative(const FileEntry* f) {
    std::string path = real_path(f);
    if (root_.empty() || !starts(path, root_) || (!build_.empty() && starts(path, build_))) return "";
    std::string rel = path.substr(root_.size());
    return library_path(rel) ? rel : "";
  }
  // Where a file sits, as the layer table names places: a library folder (layer()), "build" (a file the build
  // writes), "platform" (a public header of a platform component, platform/<component>/include/), "system" (outside
  // the tree: the compiler's, the C and C++ libraries', the packages'), or "elsewhere" (the rest of the tree:
  // tests, benchmarks, the platform components' own sources).
  std::string place(const FileEntry* f) {
    std::string path = real_path(f);
    if (!build_.empty() && starts(path, build_)) return "build";
    if (root_.empty() || !starts(path, root_)) return "system";
    llvm::StringRef rel = llvm::StringRef(path).drop_front(root_.size());
    if (library_path(rel)) return layer(rel);
    if (starts(rel, "platform/")) {
      llvm::StringRef component_rest = rel.drop_front(std::strlen("platform/")).split('/').second;
      if (starts(component_rest, "include/")) return "platform";
    }
    return "elsewhere";
  }
  // The path a finding of the layer table names a file by: under the root, under the build ("build/..."),
  // or as it is.
  std::string shown(const FileEntry* f) {
    std::string path = real_path(f);
    if (!build_.empty() && starts(path, build_)) return "build/" + path.substr(build_.size());
    if (!root_.empty() && starts(path, root_)) return path.substr(root_.size());
    return path;
  }
  // The place a rule judges a location by, and that file's path ("" when no library file holds it).
  std::pair<SourceLocation, std::string> judged(SourceLocation loc, const SourceManager& sm) {
    if (loc.isInvalid()) return {loc, ""};
    SourceLocation spelled = sm.getSpellingLoc(loc);
    std::string rel = relative(sm.getFileID(spelled), sm);
    if (!rel.empty()) return {spelled, rel};
    SourceLocation expanded = sm.getExpansionLoc(loc);
    return {expanded, relative(sm.getFileID(expanded), sm)};
  }
  // Each finding once: a template's text is walked in each of its instances.
  void report(SourceLocation at, llvm::StringRef rule, const std::string& what) {
    if (!reported_.insert({at.getRawEncoding(), rule.str() + ": " + what}).second) return;
    diag(at, "%0: %1", DiagnosticIDs::Warning) << rule << what;
  }

  struct Expansion {
    std::string name;
    SourceLocation defined;  // where a library file defines the macro; invalid for any other's
  };
  std::map<SourceLocation, Expansion> expansions_;  // by the file location of the outermost macro's name
  // The file of the lines the build's preprocessor keeps in this unit (commands.py kept), "" for none.
  std::string kept_file(const SourceManager& sm) const {
    const FileEntry* main = sm.getFileEntryForID(sm.getMainFileID());
    if (kept_.empty() || !main) return "";
    std::string key = real_path(main);
    for (char& c : key)
      if (c == '/') c = '%';
    return kept_ + "/" + key;
  }

  Allowlist device_, roads_, macros_, layers_, process_, noexcept_;

 private:
  static std::string folder(std::string path) {
    llvm::SmallString<256> real;
    if (!path.empty() && !llvm::sys::fs::real_path(path, real)) path = std::string(real);
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
  }
  std::string root_, build_, lists_, kept_;
  std::map<FileID, std::string> paths_;
  std::set<std::pair<unsigned, std::string>> reported_;
  friend class Walk;
  friend class Preprocessing;
};

void Preprocessing::MacroExpands(const Token& name, const MacroDefinition& md, SourceRange range, const MacroArgs*) {
  SourceLocation at = range.getBegin();
  // Only a statement of a library file is judged by the macro that wrote it.
  if (!at.isFileID() || check_.relative(sm_.getFileID(at), sm_).empty()) return;
  const MacroInfo* info = md.getMacroInfo();
  SourceLocation defined = info ? info->getDefinitionLoc() : SourceLocation();
  if (defined.isValid() && check_.relative(sm_.getFileID(defined), sm_).empty()) defined = SourceLocation();
  check_.expansions_[at] = {name.getIdentifierInfo()->getName().str(), defined};
}

// Each include as the preprocessor resolved it (its include folders, links and conditions; a computed one by
// the file it names), judged between the real paths of the two files: the layer table (layers.allow) lists,
// for each place, the places it may include, and refuses every other; an include forced on the command line
// (-include) comes from "command line". The families of one folder then meet only through their fronts.
void Preprocessing::InclusionDirective(SourceLocation hash, const Token&, StringRef file_name, bool angled,
                                       CharSourceRange, const FileEntry* file, StringRef, StringRef, const Module*,
                                       SrcMgr::CharacteristicKind) {
  if (!hash.isFileID() || !file) return;
  const FileEntry* includer = sm_.getFileEntryForID(sm_.getFileID(hash));
  std::string from_place;
  if (includer) {
    from_place = check_.place(includer);
  } else {
    // The predefines buffer, where -include puts its includes.
    from_place = "command line";
  }
  if (from_place == "system" || from_place == "platform" || from_place == "elsewhere") return;
  std::string written = (angled ? "<" : "\"") + file_name.str() + (angled ? ">" : "\"");
  std::string to_place = check_.place(file);
  std::string to = check_.shown(file);
  if (!check_.layers_.allows(from_place + " -> " + to_place)) {
    check_.report(hash, "layers", "#include " + written + " -> " + to + ": " + from_place + " may not include " +
                                      to_place + " (layers.allow)");
    return;
  }
  std::string from = includer ? check_.relative(includer) : "";
  to = check_.relative(file);
  if (from.empty() || to.empty()) return;
  std::string why;
  std::string from_layer = layer(from), to_layer = layer(to);
  std::string ff = family(from), tf = family(to);
  if (starts(from, "ucf/common/") && starts(tf, "ucf/")) {
    why = "the shared ucf/common/ includes the family " + tf;
  } else if (!tf.empty() && ff != tf && from_layer == to_layer) {
    std::string shortname = llvm::StringRef(tf).rsplit('/').second.str();
    if (to != tf + "/front.hpp" && to != tf + "/" + shortname + ".hpp")
      why =
          (ff.empty() ? "the top of " + from_layer + "/" : ff) + " reaches an inner file of " + tf + " (not its front)";
  }
  if (!why.empty()) check_.report(hash, "layers", "#include " + written + " -> " + to + ": " + why);
}

// The parse reads the unit as the build compiles it: every line of a library file that the build's
// preprocessor keeps (commands.py kept, from the build's own command) is one this parse did not skip in every
// inclusion of the file. A condition the two compilers answer differently (the compiler's name or version, a
// definition only one of them makes) would else hide code from every rule.
void Preprocessing::FileChanged(SourceLocation loc, FileChangeReason reason, SrcMgr::CharacteristicKind, FileID) {
  if (reason != EnterFile || loc.isInvalid()) return;
  FileID id = sm_.getFileID(loc);
  if (const FileEntry* f = sm_.getFileEntryForID(id))
    if (!check_.relative(f).empty()) entered_[SourceRulesCheck::real_path(f)].push_back(id);
}
void Preprocessing::SourceRangeSkipped(SourceRange range, SourceLocation) {
  SourceLocation b = range.getBegin(), e = range.getEnd();
  if (!b.isFileID() || !e.isFileID()) return;
  FileID id = sm_.getFileID(b);
  if (sm_.getFileID(e) != id) return;
  unsigned first = sm_.getSpellingLineNumber(b) + 1, last = sm_.getSpellingLineNumber(e);
  if (last > first) skipped_[id].push_back({first, last - 1});
}
void Preprocessing::EndOfMainFile() {
  std::string path = check_.kept_file(sm_);
  if (path.empty()) return;
  SourceLocation unit = sm_.getLocForStartOfFile(sm_.getMainFileID());
  auto say = [&](const std::string& what) { check_.report(unit, "parse", what); };
  auto buffer = llvm::MemoryBuffer::getFile(path);
  if (!buffer) {
    say("no record of the lines the build compiles in this unit (" + path + ")");
    return;
  }
  llvm::SmallVector<llvm::StringRef, 64> lines;
  (*buffer)->getBuffer().split(lines, '\n', -1, false);
  for (llvm::StringRef line : lines) {
    auto [file, kept] = line.split('\t');
    if (file == "error") {
      say("the build's preprocessor failed on this unit: " + kept.str());
      continue;
    }
    std::string rel = file.str();
    if (starts(rel, check_.root_)) rel = rel.substr(check_.root_.size());
    auto inclusions = entered_.find(file.str());
    llvm::SmallVector<llvm::StringRef, 16> runs;
    kept.split(runs, ',', -1, false);
    if (inclusions == entered_.end()) {
      say(rel + ":" + runs.front().split('-').first.str() +
          ": the build compiles this file in this unit, which the parse never opens (a condition the parse's "
          "compiler and the build's answer differently)");
      continue;
    }
    // A line is unread when every inclusion skipped it.
    auto unread = [&](unsigned n) {
      for (FileID id : inclusions->second) {
        bool skipped = false;
        for (const auto& [a, b] : skipped_[id])
          if (a <= n && n <= b) skipped = true;
        if (!skipped) return false;
      }
      return true;
    };
    for (llvm::StringRef run : runs) {
      unsigned a = 0, b = 0;
      auto [from, to] = run.split('-');
      if (from.getAsInteger(10, a) || to.getAsInteger(10, b)) continue;
      for (unsigned n = a; n <= b; ++n) {
        if (!unread(n)) continue;
        unsigned end = n;
        while (end < b && unread(end + 1)) ++end;
        say(rel + ":" + std::to_string(n) + ": the build compiles " +
            (end > n ? "lines " + std::to_string(n) + "-" + std::to_string(end) : std::string("this line")) +
            ", which the parse skips (a condition the parse's compiler and the build's answer differently)");
        n = end;
      }
    }
  }
}

// The one walk of a translation unit's AST: what is written in the library's files (templates as written,
// not their instances; no implicit code).
class Walk : public RecursiveASTVisitor<Walk> {
 public:
  Walk(SourceRulesCheck& check, ASTContext& context)
      : check_(check), context_(context), sm_(context.getSourceManager()) {}

  // The library's templates are read as written and in each instance, so that what a template parameter
  // stands for is known (d.is_gpu() of a Device that is sycl::device); a finding of an instance is reported at
  // the template's text, once.
  bool shouldVisitTemplateInstantiations() const { return true; }
  // A template argument substituted into an instance was judged where it is written.
  bool TraverseSubstNonTypeTemplateParmExpr(SubstNonTypeTemplateParmExpr*) { return true; }

  bool TraverseDecl(Decl* d) {
    if (!d) return true;
    if (isa<TranslationUnitDecl>(d)) return RecursiveASTVisitor::TraverseDecl(d);
    // Declarations of the standard library and of the platform's stand-ins hold no library code.
    if (!isa<NamespaceDecl>(d) && !isa<LinkageSpecDecl>(d) && judged(d->getLocation()).second.empty() &&
        judged(d->getBeginLoc()).second.empty())
      return true;
    const auto* f = dyn_cast<FunctionDecl>(d);
    if (f) functions_.push_back(function_key(f));
    bool ok = RecursiveASTVisitor::TraverseDecl(d);
    if (f) functions_.pop_back();
    return ok;
  }
  bool TraverseLambdaExpr(LambdaExpr* e) {
    // A lambda's call operator is walked as its body alone: a noexcept one is held as a noexcept function.
    if (const CXXMethodDecl* op = e->getCallOperator(); op && !op->isDependentContext() && op->hasBody()) {
      const auto* proto = op->getType()->getAs<FunctionProtoType>();
      if (proto && proto->isNothrow(false) && op->getExceptionSpecSourceRange().isValid() &&
          !judged(op->getLocation()).second.empty())
        noexcept_body(op);
    }
    lambdas_.push_back(e);
    bool ok = RecursiveASTVisitor::TraverseLambdaExpr(e);
    lambdas_.pop_back();
    return ok;
  }

  // A template specialization whose arguments reach the host routines by their guard: host::guarded (under an
  // alias template too) and the host LAPACK table's templates, which pass each argument on to it.
  bool TraverseTemplateSpecializationTypeLoc(TemplateSpecializationTypeLoc tl) {
    bool guard = guards(tl.getTypePtr());
    if (guard) ++guarded_;
    bool ok = RecursiveASTVisitor::TraverseTemplateSpecializationTypeLoc(tl);
    if (guard) --guarded_;
    return ok;
  }

  bool VisitDeclRefExpr(DeclRefExpr* e) {
    named(e->getDecl(), e->getLocation(), e);
    if (const auto* f = dyn_cast<FunctionDecl>(e->getDecl()))
      made_by_std(f, e->template_arguments(), e->getLocation(), e);
    return true;
  }
  bool VisitMemberExpr(MemberExpr* e) {
    named(e->getMemberDecl(), e->getMemberLoc(), e);
    // A member a surface class inherits, asked of one (platform.get_backend() from a common base).
    if (const auto* m = dyn_cast<CXXMethodDecl>(e->getMemberDecl()); m && !surface_class(m->getParent()))
      if (const char* cls = surface_class(e->getBase()->IgnoreImpCasts()->getType())) {
        std::string key = std::string(cls) + "::" + m->getNameAsString();
        question(e->getMemberLoc(), key, "a device question (" + key + ")");
      }
    return true;
  }
  bool VisitCallExpr(CallExpr* e) {
    const FunctionDecl* f = e->getDirectCallee();
    if (!f) return true;
    planned_call(f, e);
    // A function handed to C code as a function pointer (a thread's start, a key's destructor, a runtime's
    // callback): C code calls it, as it calls a C entry.
    if (f->isExternC())
      for (unsigned i = 0; i < e->getNumArgs() && i < f->getNumParams(); ++i)
        if (f->getParamDecl(i)->getType()->isFunctionPointerType()) handed(e->getArg(i), f->getNameAsString());
    // A selector called on a device: a function of sycl's that scores one device.
    if (in_sycl(f) && f->getNumParams() == 1 && f->getReturnType()->isIntegerType()) {
      QualType p = f->getParamDecl(0)->getType().getNonReferenceType();
      if (const auto* r = p->getAsCXXRecordDecl())
        if (r->getName() == "device" && in_sycl(r))
          question(e->getBeginLoc(), "selector::(called)", "a device selector called on a device");
    }
    // A standard comparison object over roads (its operands go into the standard library unjudged).
    if (comparison_functor(f))
      for (const Expr* arg : e->arguments())
        if (road_value(arg)) {
          road_compared(isa<CXXOperatorCallExpr>(e) ? cast<CXXOperatorCallExpr>(e)->getOperatorLoc() : e->getBeginLoc());
          break;
        }
    return true;
  }
  bool VisitExpr(Expr* e) {
    road_use(e);
    return true;
  }
  bool VisitCXXConstructExpr(CXXConstructExpr* e) {
    const CXXConstructorDecl* c = e->getConstructor();
    if (!c) return true;
    // A thread's start: what std::thread runs ends the process when it throws.
    if (const CXXRecordDecl* r = c->getParent(); r->getIdentifier() && in_std(r) &&
                                                 (r->getName() == "thread" || r->getName() == "jthread") &&
                                                 !c->isCopyOrMoveConstructor() && e->getNumArgs() > 0)
      handed(e->getArg(0), "std::" + r->getNameAsString());
    if (const char* key = surface_class(c->getParent()))
      question(e->getBeginLoc(), std::string(key) + "::" + (c->isCopyOrMoveConstructor() ? "(copy)" : key),
               std::string("a device question (") + key + "::" + key + ", one made)");
    if (c->isCopyOrMoveConstructor()) return true;
    built(c->getParent(), e->getBeginLoc(), e);
    return true;
  }
  bool VisitCXXUnresolvedConstructExpr(CXXUnresolvedConstructExpr* e) {
    if (const auto* r = e->getTypeAsWritten()->getAsCXXRecordDecl()) built(r, e->getBeginLoc(), e);
    if (const auto* t = e->getTypeAsWritten()->getAs<TemplateSpecializationType>())
      if (const auto* td = t->getTemplateName().getAsTemplateDecl())
        if (const auto* r = dyn_cast_or_null<CXXRecordDecl>(td->getTemplatedDecl())) built(r, e->getBeginLoc(), e);
    return true;
  }
  bool VisitInitListExpr(InitListExpr* e) {
    if (e->getType().isNull() || e->getType()->isDependentType()) return true;
    if (const auto* r = e->getType()->getAsCXXRecordDecl()) built(r, e->getBeginLoc(), e);
    return true;
  }
  bool VisitCXXRecordDecl(CXXRecordDecl* r) {
    if (!r->isThisDeclarationADefinition()) return true;
    for (const CXXBaseSpecifier& b : r->bases()) {
      const CXXRecordDecl* base = base_record(b.getType());
      if (base && (plan_class(base) || piece_class(base))) {
        auto [at, rel] = judged(b.getBeginLoc());
        if (!rel.empty() && !plan_code(rel) && !front(rel))
          check_.report(
              at, "plans",
              "a plan built outside its front (" + base->getNameAsString() + " as the base of a class of one's own)");
      }
    }
    return true;
  }
  bool VisitTypeLoc(TypeLoc tl) {
    const Type* t = tl.getTypePtr();
    if (const auto* ts = dyn_cast<TemplateSpecializationType>(t)) {
      const TemplateDecl* td = ts->getTemplateName().getAsTemplateDecl();
      if (!td) return true;
      if (const auto* r = dyn_cast_or_null<CXXRecordDecl>(td->getTemplatedDecl())) info_named(r, tl.getBeginLoc());
      sibling_named(td, tl.getBeginLoc());
      // A comparison object over roads (std::less<road>, std::equal_to<geqrf_road>, ...) or over devices,
      // queues and the like (std::equal_to<sycl::device>).
      if (in_std(td) && (comparison_name(td->getName()) || td->getName() == "hash"))
        for (const TemplateArgument& a : ts->template_arguments()) {
          if (a.getKind() != TemplateArgument::Type) continue;
          if (road_type(a.getAsType()) && td->getName() != "hash") road_compared(tl.getBeginLoc());
          if (const char* key = surface_class(a.getAsType()->getAsCXXRecordDecl()))
            question(tl.getBeginLoc(), std::string(key) + "::(compared)",
                     "a " + std::string(key) + " compared (std::" + td->getNameAsString() + ")");
        }
    } else if (isa<RecordType>(t) || isa<InjectedClassNameType>(t) || isa<EnumType>(t)) {
      // A property of the device, its platform or a kernel named at all, a selector's type.
      if (const auto* tag = t->getAsTagDecl()) {
        info_named(tag, tl.getBeginLoc());
        sibling_named(tag, tl.getBeginLoc());
        if (tag->getIdentifier() && in_sycl(tag) && tag->getName().endswith("_selector"))
          question(tl.getBeginLoc(), "selector::" + tag->getNameAsString(), "a device selector named");
      }
    }
    return true;
  }
  // The first function an overload set names, through using-declarations and templates; null if none.
  static const FunctionDecl* first_function(const OverloadExpr* e) {
    for (const NamedDecl* d : e->decls()) {
      d = d->getUnderlyingDecl();
      if (const auto* t = dyn_cast<FunctionTemplateDecl>(d)) d = t->getTemplatedDecl();
      if (const auto* f = dyn_cast<FunctionDecl>(d)) return f;
    }
    return nullptr;
  }
  // A member named through a dependent call (dev.get_info<P>()): the member it names.
  bool VisitUnresolvedMemberExpr(UnresolvedMemberExpr* e) {
    if (const auto* m = dyn_cast_or_null<CXXMethodDecl>(first_function(e))) surface(m, e->getMemberLoc());
    return true;
  }
  bool VisitUnresolvedLookupExpr(UnresolvedLookupExpr* e) {
    if (const FunctionDecl* f = first_function(e)) made_by_std(f, e->template_arguments(), e->getNameLoc(), e);
    return true;
  }
  bool VisitVarDecl(VarDecl* v) {
    loaded(v);
    return planned_variable(v);
  }
  // A variable of namespace scope or a class's static member whose initializer runs code: the loader runs
  // it, before any caller could catch what it throws, so no exception may leave it (a function's static is
  // made on its first call, under its caller).
  void loaded(const VarDecl* v) {
    if (!v->hasGlobalStorage() || v->isStaticLocal() || v->getTLSKind() != VarDecl::TLS_None) return;
    if (!v->isThisDeclarationADefinition() || v->getDeclContext()->isDependentContext()) return;
    const Expr* init = v->getInit();
    if (!init || init->isValueDependent() || init->isTypeDependent() || v->getType()->isDependentType()) return;
    if (v->hasConstantInitialization()) return;
    auto [at, rel] = judged(v->getLocation());
    if (rel.empty()) return;
    const std::string name = v->getQualifiedNameAsString();
    nothing_leaves(init, name, "the initializer of " + name + ", which the loader runs,");
  }
  // A plan built into a variable of a type that depends on a template parameter (getrf_plan<T> x(...), x{...}).
  bool planned_variable(VarDecl* v) {
    const Expr* init = v->getInit();
    if (!init || !(isa<ParenListExpr>(init) || isa<InitListExpr>(init))) return true;
    unsigned count =
        isa<ParenListExpr>(init) ? cast<ParenListExpr>(init)->getNumExprs() : cast<InitListExpr>(init)->getNumInits();
    if (count == 0) return true;
    if (const CXXRecordDecl* r = written_record(v->getType())) built(r, v->getLocation(), nullptr);
    return true;
  }
  bool VisitCXXNewExpr(CXXNewExpr* e) {
    if (!e->hasInitializer() || !e->getAllocatedType()->isDependentType()) return true;
    if (const CXXRecordDecl* r = written_record(e->getAllocatedType())) built(r, e->getBeginLoc(), e);
    return true;
  }
  bool VisitFunctionDecl(FunctionDecl* f) {
    if (!f->doesThisDeclarationHaveABody() || f->isDependentContext()) return true;
    auto [at, rel] = judged(f->getLocation());
    if (rel.empty()) return true;
    bool c_linkage = f->isExternC();
    bool at_load = f->hasAttr<ConstructorAttr>() || f->hasAttr<DestructorAttr>();
    const auto* proto = f->getType()->getAs<FunctionProtoType>();
    bool nothrow = proto && proto->isNothrow(false);
    if ((c_linkage || at_load) && !nothrow)
      check_.report(at, "c-noexcept",
                    std::string(c_linkage ? "the C-linkage function " : "the load-time function ") +
                        f->getNameAsString() + " is not noexcept");
    if (nothrow && !f->isImplicit() && f->getExceptionSpecSourceRange().isValid()) noexcept_body(f);
    defined(f);
    return true;
  }
  // The function an argument hands on (a function named or its address, a lambda, kept or not, or its
  // conversion to a pointer), which what it is handed to runs: refused unless its type is noexcept.
  void handed(const Expr* arg, const std::string& to) {
    const Expr* e = arg;
    for (const Expr* last = nullptr; e && e != last;) {
      last = e;
      e = e->IgnoreImplicit()->IgnoreParenCasts();
      if (const auto* u = dyn_cast<UnaryOperator>(e); u && (u->getOpcode() == UO_AddrOf || u->getOpcode() == UO_Plus))
        e = u->getSubExpr();
      else if (const auto* m = dyn_cast<CXXMemberCallExpr>(e); m && isa<CXXConversionDecl>(m->getMethodDecl()))
        e = m->getImplicitObjectArgument();
    }
    const FunctionDecl* f = nullptr;
    std::string name;
    if (const auto* d = dyn_cast_or_null<DeclRefExpr>(e)) {
      f = dyn_cast<FunctionDecl>(d->getDecl());
      if (f) name = "the function " + f->getQualifiedNameAsString();
      // A lambda kept in a variable.
      if (const auto* r = d->getType()->getAsCXXRecordDecl(); !f && r && r->isLambda())
        f = r->getLambdaCallOperator(), name = "a lambda";
    } else if (const auto* l = dyn_cast_or_null<LambdaExpr>(e)) {
      f = l->getCallOperator(), name = "a lambda";
    }
    if (!f || nothrow(f)) return;
    auto [at, rel] = judged(arg->getBeginLoc());
    if (rel.empty()) return;
    check_.report(at, "c-noexcept",
                  name + ", handed to " + to + ", which runs it where no caller can catch what it throws, is not noexcept");
  }
  // A statement of a function body: one a block holds, or the body of a condition, a loop or a label.
  bool VisitCompoundStmt(CompoundStmt* s) {
    for (Stmt* child : s->body()) statement(child);
    return true;
  }
  bool VisitIfStmt(IfStmt* s) {
    statement(s->getThen());
    statement(s->getElse());
    return true;
  }
  bool VisitForStmt(ForStmt* s) { return statement(s->getBody()); }
  bool VisitCXXForRangeStmt(CXXForRangeStmt* s) { return statement(s->getBody()); }
  bool VisitWhileStmt(WhileStmt* s) { return statement(s->getBody()); }
  bool VisitDoStmt(DoStmt* s) { return statement(s->getBody()); }
  bool VisitSwitchCase(SwitchCase* s) { return statement(s->getSubStmt()); }
  bool VisitLabelStmt(LabelStmt* s) { return statement(s->getSubStmt()); }

  // What the walk leaves for the end of the unit: the plan-code functions that ask the device, and the uses
  // of them outside plan code.
  void finish() {
    std::set<const FunctionDecl*> asking = asking_;
    for (const auto& use : plan_uses_)
      if (takes_surface(use.second)) asking.insert(use.second);
    for (const auto& [caller, callee] : plan_calls_)
      if (takes_surface(callee)) asking.insert(callee);
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& [caller, callee] : plan_calls_)
        if (asking.count(callee) && asking.insert(caller).second) grew = true;
    }
    for (const auto& [loc, callee] : plan_uses_)
      if (asking.count(callee)) {
        auto [at, rel] = judged(loc);
        check_.report(at, "device-questions",
                      "a device question through plan code (" + callee->getNameAsString() +
                          ") outside plan code and the fronts");
      }
    // A front's file holds its fronts, the bodies that build their plans, and other code, which is no front.
    for (const FrontUse& u : front_uses_) {
      if (u.function && fronts_.count(u.function)) continue;
      std::string what = u.what;
      if (u.callee) {
        if (!asking.count(u.callee) && !takes_surface(u.callee)) continue;
        what = "a device question through plan code (" + u.callee->getNameAsString() + ")";
      }
      check_.report(u.at, "device-questions",
                    what + " in a front's file, in a body that builds no plan, which is no front " +
                        "(device_questions.allow)");
    }
  }

 private:
  // The token a statement is known by: its keyword, its operator, its called member; what a macro wrote
  // when that token came from the macro.
  static SourceLocation head(const Stmt* s) {
    if (const auto* c = dyn_cast<AbstractConditionalOperator>(s)) return c->getQuestionLoc();
    if (const auto* e = dyn_cast<Expr>(s)) return e->getExprLoc();
    if (const auto* x = dyn_cast<IfStmt>(s)) return x->getIfLoc();
    if (const auto* x = dyn_cast<ForStmt>(s)) return x->getForLoc();
    if (const auto* x = dyn_cast<CXXForRangeStmt>(s)) return x->getForLoc();
    if (const auto* x = dyn_cast<WhileStmt>(s)) return x->getWhileLoc();
    if (const auto* x = dyn_cast<DoStmt>(s)) return x->getDoLoc();
    if (const auto* x = dyn_cast<SwitchStmt>(s)) return x->getSwitchLoc();
    if (const auto* x = dyn_cast<ReturnStmt>(s)) return x->getReturnLoc();
    if (const auto* x = dyn_cast<CompoundStmt>(s)) return x->getLBracLoc();
    if (const auto* x = dyn_cast<CXXTryStmt>(s)) return x->getTryLoc();
    if (const auto* x = dyn_cast<SwitchCase>(s)) return x->getKeywordLoc();
    if (const auto* x = dyn_cast<LabelStmt>(s)) return x->getIdentLoc();
    return s->getBeginLoc();
  }
  // Whether loc is text of the innermost lambda, a lambda the file wrote whole and handed to a macro as an
  // argument (a kernel to a wrapper): its statements are the file's own.
  bool handed_lambda(SourceLocation loc) {
    if (lambdas_.empty()) return false;
    const LambdaExpr* l = lambdas_.back();
    SourceLocation b = l->getBeginLoc(), e = l->getEndLoc();
    if (!b.isMacroID() || !sm_.isMacroArgExpansion(b) || !e.isMacroID() || !sm_.isMacroArgExpansion(e)) return false;
    SourceLocation sb = sm_.getSpellingLoc(b), se = sm_.getSpellingLoc(e), sl = sm_.getSpellingLoc(loc);
    if (sm_.getFileID(sb) != sm_.getFileID(sl) || sm_.getFileID(se) != sm_.getFileID(sl)) return false;
    return !sm_.isBeforeInTranslationUnit(sl, sb) && !sm_.isBeforeInTranslationUnit(se, sl);
  }
  // A statement whose token came from a macro: allowed for the macros of macro_statements.allow, refused for
  // every other, whatever file or command line defined it; reported where a library file defines the macro,
  // once for all its statements, or else where it is expanded.
  // Whether a declaration a macro wrote runs code: an initializer that calls a function, builds an object
  // or allocates (a constant, a value or a lambda kept is a declaration).
  static bool runs(const Stmt* s) {
    if (!s || isa<LambdaExpr>(s)) return false;
    if (isa<CallExpr>(s) || isa<CXXNewExpr>(s) || isa<CXXThrowExpr>(s)) return true;
    if (const auto* c = dyn_cast<CXXConstructExpr>(s); c && c->getConstructor() && !c->getConstructor()->isTrivial() &&
                                                       !c->getConstructor()->isConstexpr())
      return true;
    for (const Stmt* child : s->children())
      if (runs(child)) return true;
    return false;
  }
  bool statement(Stmt* s) {
    if (const auto* d = dyn_cast_or_null<DeclStmt>(s)) {
      bool code = false;
      for (const Decl* one : d->decls())
        if (const auto* v = dyn_cast<VarDecl>(one); v && v->getInit() && runs(v->getInit())) code = true;
      if (!code) return true;
    }
    if (!s || isa<NullStmt>(s) || (isa<CompoundStmt>(s) && !s->getBeginLoc().isMacroID())) return true;
    SourceLocation token = head(s);
    if (token.isInvalid() || !token.isMacroID() || handed_lambda(token)) return true;
    SourceLocation outer = sm_.getExpansionLoc(token);
    auto it = check_.expansions_.find(outer);
    std::string name = it == check_.expansions_.end() ? "" : it->second.name;
    if (!name.empty() && check_.macros_.allows(name)) return true;
    SourceLocation defined = it == check_.expansions_.end() ? SourceLocation() : it->second.defined;
    auto [at, rel] = judged(defined.isValid() ? defined : outer);
    if (rel.empty()) std::tie(at, rel) = judged(outer);
    if (rel.empty()) return true;
    check_.report(at, "macro-statements",
                  "the macro " + (name.empty() ? std::string("of this statement") : name) +
                      " writes a statement of a function body (macro_statements.allow)");
    return true;
  }
  std::pair<SourceLocation, std::string> judged(SourceLocation loc) { return check_.judged(loc, sm_); }

  // The classes of the runtime's device, platform, queue, event and context surface: the name the allowlist
  // knows one by, or null.
  static const char* surface_class(const CXXRecordDecl* r) {
    if (!r || !r->getIdentifier() || !in_sycl(r) || !r->getDeclContext()->isNamespace()) return nullptr;
    for (const char* c : {"device", "platform", "queue", "event", "context", "kernel", "kernel_bundle"})
      if (r->getName() == c) return c;
    return nullptr;
  }
  static const char* surface_class(QualType t) {
    if (t.isNull()) return nullptr;
    t = t.getNonReferenceType();
    if (t->isPointerType()) t = t->getPointeeType();
    return surface_class(t.getCanonicalType()->getAsCXXRecordDecl());
  }
  static bool takes_surface(const FunctionDecl* f) {
    for (const ParmVarDecl* p : f->parameters())
      if (surface_class(p->getType())) return true;
    return false;
  }
  // What a name of the device query surface is, as device_questions.allow lists it ("" for none): a member of
  // a surface class (queue::submit, device::(copy)), a function of sycl's over one (sycl::malloc_device), a
  // selector, an aspect, an OpenCL query (opencl::clGetDeviceInfo), the platform's architecture service
  // (gpu::get_architecture).
  std::string surface_key(const ValueDecl* d) {
    if (const auto* m = dyn_cast<CXXMethodDecl>(d)) {
      const char* cls = surface_class(m->getParent());
      if (!cls) return "";
      if (isa<CXXDestructorDecl>(m)) return std::string(cls) + "::(destroy)";
      if (const auto* c = dyn_cast<CXXConstructorDecl>(m))
        return std::string(cls) + "::" + (c->isCopyOrMoveConstructor() ? "(copy)" : cls);
      if (m->isCopyAssignmentOperator() || m->isMoveAssignmentOperator()) return std::string(cls) + "::(copy)";
      return std::string(cls) + "::" + m->getNameAsString();
    }
    if (const auto* f = dyn_cast<FunctionDecl>(d)) {
      if (in_sycl(f)) {
        if (f->isOverloadedOperator() && f->getNumParams() > 0)
          if (const char* cls = surface_class(f->getParamDecl(0)->getType()))
            return std::string(cls) + "::" + f->getNameAsString();
        if (f->getIdentifier() && (f->getName().endswith("_selector") || f->getName().endswith("_selector_v")))
          return "selector::" + f->getNameAsString();
        if (takes_surface(f) || surface_class(f->getReturnType())) return "sycl::" + f->getNameAsString();
        return "";
      }
      if (!f->getIdentifier()) return "";
      static const llvm::Regex cl("^(qorv_|qorv_fp_)?(cl(Get[A-Za-z]*Info|GetDeviceIDs|GetPlatformIDs))$");
      llvm::SmallVector<llvm::StringRef, 3> parts;
      if (cl.match(f->getName(), &parts)) return "opencl::" + parts[2].str();
      if (!isa<CXXMethodDecl>(f) && in_namespace(f, "tavrin::qorv::gpu")) return "gpu::" + f->getNameAsString();
      // The same service's C face, the host core's qorv_serv_gpu_* functions.
      if (f->isExternC() && starts(f->getName(), "qorv_serv_gpu_")) return "gpu::" + f->getNameAsString();
      return "";
    }
    if (const auto* v = dyn_cast<VarDecl>(d))
      if (v->getIdentifier() && in_sycl(v) && v->getName().endswith("_selector_v"))
        return "selector::" + v->getNameAsString();
    if (const auto* c = dyn_cast<EnumConstantDecl>(d)) {
      const auto* en = dyn_cast<EnumDecl>(c->getDeclContext());
      if (en && en->getName() == "aspect" && in_sycl(en)) return "aspect::" + c->getNameAsString();
    }
    return "";
  }
  void surface(const ValueDecl* d, SourceLocation loc) {
    std::string key = surface_key(d);
    if (key.empty()) return;
    // The library's own functions of that namespace are none of the platform's service.
    if (starts(key, "gpu::"))
      for (const Decl* r : d->redecls())
        if (!judged(r->getLocation()).second.empty()) return;
    question(loc, key, "a device question (" + key + ")");
  }
  // A device question, asked anywhere but in plan code and at the fronts (which build their plans), of what
  // device_questions.allow does not list; in plan code it makes the function that asks it a question too.
  void question(SourceLocation loc, const std::string& key, const std::string& what) {
    if (check_.device_.allows(key)) return;
    auto [at, rel] = judged(loc);
    if (!rel.empty() && check_.device_.allows(key + " @ " + rel)) return;
    if (rel.empty()) return;
    if (front(rel)) {
      front_uses_.push_back({at, current(), what, nullptr});
      return;
    }
    if (plan_code(rel)) {
      if (!functions_.empty() && functions_.back()) asking_.insert(functions_.back());
      return;
    }
    check_.report(at, "device-questions", what + " outside plan code and the fronts (device_questions.allow)");
  }
  // A function of plan code named: a question when it asks the device (through a surface parameter or its
  // body, at the end of the unit), unless the plans rule judges it (a plan's constructors and named
  // constructors, a function of the plans that takes a queue or a device).
  static const FunctionDecl* function_key(const FunctionDecl* f) {
    if (const FunctionDecl* p = f->getTemplateInstantiationPattern()) f = p;
    return f->getCanonicalDecl();
  }
  bool plan_function(const FunctionDecl* f) {
    for (const FunctionDecl* r : f->redecls())
      if (plan_code(decl_path(r))) return true;
    return false;
  }
  void plan_named(const FunctionDecl* f, SourceLocation loc) {
    f = function_key(f);
    if (!plan_function(f) || isa<CXXConstructorDecl>(f)) return;
    if (const auto* m = dyn_cast<CXXMethodDecl>(f)) {
      const CXXRecordDecl* r = m->getReturnType()->getAsCXXRecordDecl();
      if (m->isStatic() && r && pattern(r) == pattern(m->getParent())) return;
    }
    if (starts(decl_path(f), "include/qorv/plans/") && takes_surface(f)) return;
    auto [at, rel] = judged(loc);
    if (rel.empty()) return;
    if (front(rel)) {
      // A body that asks a family's plan code for its road (the raw-OpenCL entries' questions of their
      // queue) builds its plan so.
      if (starts(decl_path(f), "include/qorv/plans/")) builds_plan();
      front_uses_.push_back({at, current(), "", f});
      return;
    }
    if (plan_code(rel)) {
      if (!functions_.empty() && functions_.back()) plan_calls_.insert({functions_.back(), f});
      return;
    }
    plan_uses_.push_back({loc, f});
  }
  void road_compared(SourceLocation loc) {
    auto [at, rel] = judged(loc);
    if (rel.empty() || plan_code(rel)) return;
    check_.report(at, "road-comparisons", "a road comparison outside plan code");
  }
  // The nodes that only carry a value on: what road_use looks through.
  static bool carrier(const Stmt* s) {
    if (const auto* c = dyn_cast<ImplicitCastExpr>(s))
      return c->getCastKind() == CK_LValueToRValue || c->getCastKind() == CK_NoOp;
    return isa<ParenExpr>(s) || isa<MaterializeTemporaryExpr>(s) || isa<ExprWithCleanups>(s) ||
           isa<ConstantExpr>(s) || isa<CXXBindTemporaryExpr>(s) || isa<OpaqueValueExpr>(s) ||
           isa<CXXDefaultArgExpr>(s) || isa<SubstNonTypeTemplateParmExpr>(s);
  }
  // A road value outside plan code: allowed in the uses road_uses.allow lists (handed on as an argument,
  // an initializer, a return value or an assignment; the condition and the cases of a switch), refused in
  // every other (a comparison, a cast, a choice, a search in the standard library).
  void road_use(const Expr* e) {
    if (e->isTypeDependent() || e->isValueDependent() || carrier(e) || !road_type(e->getType())) return;
    // An assignment's own value: its operands are judged.
    if (const auto* b = dyn_cast<BinaryOperator>(e); b && b->isAssignmentOp()) return;
    auto [at, rel] = judged(e->getExprLoc());
    if (rel.empty() || plan_code(rel)) return;
    const Stmt* node = e;
    DynTypedNode up;
    for (;;) {
      auto parents = context_.getParents(*node);
      if (parents.empty()) return;
      up = parents[0];
      const Stmt* s = up.get<Stmt>();
      if (!s || !carrier(s)) break;
      node = s;
    }
    std::string use, detail;
    SourceLocation where = e->getExprLoc();
    if (up.get<Decl>() || up.get<TemplateArgumentLoc>()) {
      use = "initializer";
    } else if (const Stmt* s = up.get<Stmt>()) {
      if (isa<ReturnStmt>(s)) {
        use = "return";
      } else if (isa<InitListExpr>(s) || isa<ParenListExpr>(s) || isa<LambdaExpr>(s)) {
        use = "initializer";
      } else if (const auto* sw = dyn_cast<SwitchStmt>(s)) {
        use = sw->getCond() == node ? "switch" : "use";
      } else if (isa<CaseStmt>(s)) {
        use = "case";
      } else if (const auto* b = dyn_cast<BinaryOperator>(s)) {
        if (b->isAssignmentOp() && !b->isCompoundAssignmentOp()) {
          use = "assignment";
        } else if (b->isComparisonOp()) {
          road_compared(b->getOperatorLoc());
          return;
        } else {
          use = "operator " + b->getOpcodeStr().str(), where = b->getOperatorLoc();
        }
      } else if (const auto* call = dyn_cast<CallExpr>(s)) {
        const FunctionDecl* f = call->getDirectCallee();
        if (f && comparison_functor(f)) return;  // VisitCallExpr's
        if (const auto* op = dyn_cast<CXXOperatorCallExpr>(call); op && op->isComparisonOp()) {
          road_compared(op->getOperatorLoc());
          return;
        }
        use = handed(f, call->getCallee() == node ? -1 : argument_of(call->arguments(), node),
                     isa<CXXOperatorCallExpr>(call) && f && isa<CXXMethodDecl>(f), call, detail);
      } else if (const auto* c = dyn_cast<CXXConstructExpr>(s)) {
        use = handed(c->getConstructor(), argument_of(c->arguments(), node), false, nullptr, detail);
      } else if (const auto* c = dyn_cast<ExplicitCastExpr>(s)) {
        use = "cast", detail = c->getStmtClassName(), where = c->getBeginLoc();
      } else if (isa<ImplicitCastExpr>(s)) {
        use = "cast", detail = "a conversion";
      } else if (isa<AbstractConditionalOperator>(s)) {
        use = "choice", where = cast<AbstractConditionalOperator>(s)->getQuestionLoc();
      } else {
        use = "use", detail = s->getStmtClassName();
      }
    } else {
      use = "use";
    }
    // A call's road left unread.
    if (use == "use" && isa<CallExpr>(e) && up.get<Stmt>() && !isa<Expr>(up.get<Stmt>())) return;
    if (check_.roads_.allows(use)) return;
    auto [w, wrel] = judged(where);
    if (wrel.empty()) std::tie(w, wrel) = std::make_pair(at, rel);
    check_.report(w, "road-comparisons",
                  "a road in a " + use + (detail.empty() ? "" : " (" + detail + ")") +
                      " outside plan code (road_uses.allow)");
  }
  template <typename Args>
  static int argument_of(Args args, const Stmt* node) {
    int i = 0;
    for (const Expr* a : args) {
      if (a == node) return i;
      ++i;
    }
    return -1;
  }
  // A road handed to a function: an argument when the parameter as written is a road, or when the library
  // defines the function (its body is judged in its instance); else a search or a conversion in code no rule
  // reads.
  std::string handed(const FunctionDecl* f, int index, bool member_operator, const CallExpr* call,
                     std::string& detail) {
    if (index < 0) return "use";
    if (member_operator) --index;
    // A call the template's instances resolve: judged there.
    if (!f && call && (call->isTypeDependent() || call->isValueDependent())) return "argument";
    if (!f) {
      if (call) {
        QualType t = call->getCallee()->getType();
        if (t->isPointerType()) t = t->getPointeeType();
        if (const auto* proto = t->getAs<FunctionProtoType>())
          if (index >= 0 && unsigned(index) < proto->getNumParams() && road_type(proto->getParamType(index).getNonReferenceType()))
            return "argument";
      }
      detail = "a call through a pointer";
      return "use";
    }
    const FunctionDecl* written = f->getTemplateInstantiationPattern() ? f->getTemplateInstantiationPattern() : f;
    if (index >= 0 && unsigned(index) < written->getNumParams() &&
        road_type(written->getParamDecl(index)->getType().getNonReferenceType()))
      return "argument";
    if (!decl_path(written).empty()) return "argument";
    detail = f->getQualifiedNameAsString() + ", which takes another type";
    return "search";
  }

  static bool comparison_name(llvm::StringRef n) {
    return n == "equal_to" || n == "not_equal_to" || n == "less" || n == "greater" || n == "less_equal" ||
           n == "greater_equal" || n == "compare_three_way";
  }
  static bool comparison_functor(const FunctionDecl* f) {
    const auto* m = dyn_cast<CXXMethodDecl>(f);
    if (!m || m->getOverloadedOperator() != OO_Call) return false;
    const CXXRecordDecl* r = m->getParent();
    return r->getIdentifier() && comparison_name(r->getName()) && in_std(r);
  }
  // An enum of roads: road, or a family's <family>_road, declared in plan code.
  bool road_type(QualType t) {
    if (t.isNull()) return false;
    const auto* e = t.getCanonicalType()->getAs<EnumType>();
    if (!e) return false;
    const EnumDecl* d = e->getDecl();
    if (!d->getIdentifier() || !(d->getName() == "road" || d->getName().endswith("_road"))) return false;
    return plan_code(check_.relative(sm_.getFileID(sm_.getSpellingLoc(d->getLocation())), sm_));
  }
  // A value of a road, through parentheses and casts.
  bool road_value(const Expr* e) {
    while (e) {
      e = e->IgnoreParenImpCasts();
      if (const auto* c = dyn_cast<ExplicitCastExpr>(e)) {
        e = c->getSubExpr();
        continue;
      }
      break;
    }
    return e && road_type(e->getType());
  }

  // The class a type names, when it is a plan's (a template's pattern for a type that depends on a parameter).
  static const CXXRecordDecl* written_record(QualType t) {
    if (t.isNull()) return nullptr;
    if (const auto* ts = t->getAs<TemplateSpecializationType>())
      if (const auto* td = ts->getTemplateName().getAsTemplateDecl())
        return dyn_cast_or_null<CXXRecordDecl>(td->getTemplatedDecl());
    return t->getAsCXXRecordDecl();
  }
  // A plan built by the standard library's factories: make_unique<P>(...), make_shared<P>(...), ...
  void made_by_std(const FunctionDecl* f, llvm::ArrayRef<TemplateArgumentLoc> args, SourceLocation loc, const Expr* e) {
    if (args.empty() || !f->getIdentifier() || !in_std(f)) return;
    static const llvm::StringSet<> makers = {"make_unique",
                                             "make_shared",
                                             "make_optional",
                                             "allocate_shared",
                                             "construct_at",
                                             "make_unique_for_overwrite",
                                             "make_shared_for_overwrite"};
    if (!makers.count(f->getName())) return;
    const TemplateArgument& a = args[0].getArgument();
    if (a.getKind() != TemplateArgument::Type) return;
    if (const CXXRecordDecl* r = written_record(a.getAsType())) built(r, loc, e);
  }
  static const CXXRecordDecl* base_record(QualType t) {
    if (const auto* r = t->getAsCXXRecordDecl()) return r;
    if (const auto* ts = t->getAs<TemplateSpecializationType>())
      if (const auto* td = ts->getTemplateName().getAsTemplateDecl())
        return dyn_cast_or_null<CXXRecordDecl>(td->getTemplatedDecl());
    return nullptr;
  }
  std::string decl_path(const Decl* d) {
    return check_.relative(sm_.getFileID(sm_.getSpellingLoc(d->getLocation())), sm_);
  }
  // A record that is the pattern of its template when it is an instance.
  static const CXXRecordDecl* pattern(const CXXRecordDecl* r) {
    if (const auto* s = dyn_cast<ClassTemplateSpecializationDecl>(r))
      if (const auto* t = s->getSpecializedTemplate()) return t->getTemplatedDecl();
    return r;
  }
  // Whether a class of plan code is built by what it holds: a constructor of its own (not a copy or a
  // move), or a plan or plan piece as its base.
  bool constructed(const CXXRecordDecl* r, int depth = 0) {
    r = pattern(r);
    if (!r->hasDefinition() || depth > 8) return false;
    r = r->getDefinition();
    for (const CXXConstructorDecl* c : r->ctors())
      if (!c->isImplicit() && !c->isCopyOrMoveConstructor() && !c->isDeleted()) return true;
    for (const CXXBaseSpecifier& b : r->bases())
      if (const CXXRecordDecl* base = base_record(b.getType()))
        if (constructed(base, depth + 1)) return true;
    return false;
  }
  // A family's plan (include/qorv/plans/) and a piece of plan.hpp, each a class that is built.
  bool plan_class(const CXXRecordDecl* r) {
    r = pattern(r);
    return starts(decl_path(r), "include/qorv/plans/") && constructed(r);
  }
  bool piece_class(const CXXRecordDecl* r) {
    r = pattern(r);
    return decl_path(r) == "include/qorv/plan.hpp" && constructed(r);
  }
  // Whether the plan built at e is the first argument of the one statement of its function, the call of the
  // planned form: a form without a plan that enters the planned one.
  bool plan_free_form(const Expr* e) {
    // The nodes a temporary and a conversion put between an expression and what holds it.
    auto wrapper = [](const Stmt* s) {
      return isa<MaterializeTemporaryExpr>(s) || isa<CXXBindTemporaryExpr>(s) || isa<ImplicitCastExpr>(s) ||
             isa<CXXFunctionalCastExpr>(s) || isa<ParenExpr>(s) || isa<ExprWithCleanups>(s) ||
             (isa<CXXConstructExpr>(s) && cast<CXXConstructExpr>(s)->getNumArgs() == 1);
    };
    auto parent = [this](const Stmt* s) -> const Stmt* {
      auto parents = context_.getParents(*s);
      return parents.empty() ? nullptr : parents[0].get<Stmt>();
    };
    const Stmt* node = e;
    const Stmt* up = parent(node);
    while (up && wrapper(up)) node = up, up = parent(up);
    const auto* call = dyn_cast_or_null<CallExpr>(up);
    if (!call || call->getNumArgs() == 0 || call->getArg(0)->IgnoreImplicit() != cast<Expr>(node)->IgnoreImplicit())
      return false;
    // The call is the one statement of a function body, returned or not.
    const Stmt* stmt = call;
    up = parent(stmt);
    while (up && (wrapper(up) || isa<ReturnStmt>(up) || isa<CXXConstructExpr>(up))) stmt = up, up = parent(up);
    auto holders = context_.getParents(*stmt);
    const auto* body = holders.empty() ? nullptr : holders[0].get<CompoundStmt>();
    if (!body || body->size() != 1) return false;
    auto owner = context_.getParents(*body);
    return !owner.empty() && (owner[0].get<FunctionDecl>() || owner[0].get<LambdaExpr>());
  }
  // A plan built by a call: a family plan's named constructor (a static member that returns its class) or a
  // function of plan code that takes a queue or a device.
  void planned_call(const FunctionDecl* f, const CallExpr* e) {
    if (const auto* m = dyn_cast<CXXMethodDecl>(f)) {
      const CXXRecordDecl* r = m->getReturnType()->getAsCXXRecordDecl();
      if (m->isStatic() && r && pattern(r) == pattern(m->getParent())) built(m->getParent(), e->getBeginLoc(), e);
      return;
    }
    if (!f->getIdentifier() || !starts(decl_path(f), "include/qorv/plans/")) return;
    for (const ParmVarDecl* p : f->parameters()) {
      const CXXRecordDecl* r = p->getType().getNonReferenceType()->getAsCXXRecordDecl();
      if (r && in_sycl(r) && (r->getName() == "queue" || r->getName() == "device")) {
        auto [at, rel] = judged(e->getBeginLoc());
        if (!rel.empty() && front(rel)) builds_plan();
        if (!rel.empty() && !plan_code(rel) && !front(rel) && !plan_free_form(e))
          check_.report(at, "plans", "a plan built outside its front (" + f->getNameAsString() + ")");
        return;
      }
    }
  }
  // A plan built at loc (by e, when an expression builds it).
  void built(const CXXRecordDecl* r, SourceLocation loc, const Expr* e) {
    if (!r) return;
    bool plan = plan_class(r), piece = !plan && piece_class(r);
    if (!plan && !piece) return;
    auto [at, rel] = judged(loc);
    if (rel.empty() || plan_code(rel)) return;
    if (piece) {
      question(loc, "plan::" + pattern(r)->getNameAsString(),
               "a device question under another name (a plan piece, " + pattern(r)->getNameAsString() + ", built)");
      return;
    }
    if (front(rel)) {
      builds_plan();
      return;
    }
    if (e && plan_free_form(e)) return;
    check_.report(at, "plans", "a plan built outside its front (" + pattern(r)->getNameAsString() + ")");
  }

  // What a name refers to, wherever it is written.
  void named(const ValueDecl* d, SourceLocation loc, const Expr* e) {
    if (!d) return;
    const auto* f = dyn_cast<FunctionDecl>(d);
    if (f) {
      process_call(f, loc);
      host_routine(f, loc);
      gpu_blas(f, loc);
      plan_named(f, loc);
    }
    sibling_named(d, loc);
    surface(d, loc);
  }
  // A function of the C or C++ library (the global namespace, std, a builtin), declared outside the
  // library's folders, named in them: allowed when process.allow lists it, refused else, with what it does
  // when it is one that ends or signals the process, replaces the program or writes the environment.
  void process_call(const FunctionDecl* f, SourceLocation loc) {
    // The library's own functions: a C++ function it declares, a C function it defines here. (A C function
    // the library declares is still the C library's until it defines it; a builtin's implicit declaration sits
    // where it is first used.)
    if (!(f->getBuiltinID() && f->isImplicit()))
      for (const FunctionDecl* r : f->redecls())
        if (!judged(r->getLocation()).second.empty() && (!f->isExternC() || r->doesThisDeclarationHaveABody())) return;
    std::string key;
    if (!f->getBuiltinID()) {
      if (isa<CXXMethodDecl>(f) || f->getTemplatedKind() != FunctionDecl::TK_NonTemplate) return;
      const DeclContext* c = f->getDeclContext()->getRedeclContext();
      if (!c->isTranslationUnit() && !c->isStdNamespace()) return;
      key = (c->isStdNamespace() ? "std::" : "") + f->getNameAsString();
    } else {
      key = f->getNameAsString();
    }
    auto [at, rel] = judged(loc);
    if (rel.empty()) return;
    if (const char* what = process_end(f)) {
      check_.report(at, "process", "calls " + f->getQualifiedNameAsString() + ", which " + what);
      return;
    }
    if (check_.process_.allows(key)) return;
    check_.report(at, "process",
                  "calls " + key + ", which is not among the C and C++ library functions the library may call " +
                      "(process.allow)");
  }
  // A property of sycl::info (of a device, platform, kernel, queue, event or context) named at all.
  void info_named(const TagDecl* t, SourceLocation loc) {
    const auto* ns = dyn_cast<NamespaceDecl>(t->getDeclContext());
    if (!ns || !ns->getIdentifier()) return;
    const auto* info = dyn_cast<NamespaceDecl>(ns->getParent());
    if (!info || !info->getIdentifier() || info->getName() != "info" || !in_sycl(info)) return;
    std::string key = "info::" + ns->getNameAsString() + "::" + t->getNameAsString();
    question(loc, key, "a device question (" + key + ")");
  }

  // The exceptions a function lets out, by what the parse has seen: whether it throws, and the functions it
  // calls that have no body in this unit (by their linkage names), which another unit's definition decides.
  struct Effect {
    bool throws = false;
    std::string why;
    std::set<std::string> needs;
  };
  // The calls, throws and allocations of a body that no enclosing try catches whole (a try whose handlers
  // catch everything covers its block, not its handlers); a lambda's body is its own function.
  struct Open {
    SourceLocation at;
    const FunctionDecl* callee;  // null for a throw, an indirect call or an allocation without a declaration
    std::string what;
  };
  static bool catches_all(const CXXTryStmt* t) {
    for (unsigned i = 0; i < t->getNumHandlers(); ++i)
      if (!t->getHandler(i)->getExceptionDecl()) return true;
    return false;
  }
  static bool nothrow(const FunctionDecl* f) {
    if (!f || f->getBuiltinID()) return true;
    if (const auto* c = dyn_cast<CXXConstructorDecl>(f); c && c->isTrivial()) return true;
    const auto* proto = f->getType()->getAs<FunctionProtoType>();
    if (!proto) return false;
    // An implicit member's noexcept is worked out only where the compiler needs it.
    if (proto->getExceptionSpecType() == EST_Unevaluated) return true;
    return proto->isNothrow(false);
  }
  // A callee the parse cannot see into that noexcept_calls.allow says does not throw.
  bool kept_callee(const FunctionDecl* f) {
    return f->getIdentifier() || isa<CXXMethodDecl>(f) ? check_.noexcept_.allows(f->getQualifiedNameAsString())
                                                        : false;
  }
  void open_parts(const Stmt* s, const std::string& owner, std::vector<Open>& out) {
    if (!s) return;
    if (const auto* t = dyn_cast<CXXTryStmt>(s)) {
      if (!catches_all(t)) open_parts(t->getTryBlock(), owner, out);
      for (unsigned i = 0; i < t->getNumHandlers(); ++i) open_parts(t->getHandler(i)->getHandlerBlock(), owner, out);
      return;
    }
    if (isa<LambdaExpr>(s)) return;
    auto open = [&](SourceLocation at, const FunctionDecl* f) {
      if (!nothrow(f) && !kept_callee(f)) out.push_back({at, f, ""});
    };
    if (const auto* c = dyn_cast<CallExpr>(s)) {
      if (const FunctionDecl* f = c->getDirectCallee()) {
        open(c->getExprLoc(), f);
      } else if (!c->isTypeDependent()) {
        QualType t = c->getCallee()->getType();
        if (t->isPointerType() || t->isReferenceType()) t = t->getPointeeType();
        const auto* proto = t->getAs<FunctionProtoType>();
        if ((!proto || !proto->isNothrow(false)) && !check_.noexcept_.allows("pointer in " + owner))
          out.push_back({c->getExprLoc(), nullptr, "a call through a pointer (pointer in " + owner + ")"});
      }
    } else if (const auto* c = dyn_cast<CXXConstructExpr>(s)) {
      open(c->getBeginLoc(), c->getConstructor());
    } else if (const auto* n = dyn_cast<CXXNewExpr>(s)) {
      if (n->getOperatorNew()) open(n->getBeginLoc(), n->getOperatorNew());
    } else if (isa<CXXThrowExpr>(s)) {
      out.push_back({s->getBeginLoc(), nullptr, "a throw"});
    }
    for (const Stmt* child : s->children()) open_parts(child, owner, out);
  }
  std::string linkage_name(const FunctionDecl* f) {
    if (!mangler_) mangler_.reset(context_.createMangleContext());
    if (!mangler_->shouldMangleDeclName(f)) return f->getNameAsString();
    GlobalDecl gd(f);
    if (const auto* c = dyn_cast<CXXConstructorDecl>(f)) gd = GlobalDecl(c, Ctor_Complete);
    if (const auto* d = dyn_cast<CXXDestructorDecl>(f)) gd = GlobalDecl(d, Dtor_Complete);
    std::string name;
    llvm::raw_string_ostream os(name);
    mangler_->mangleName(gd, os);
    return os.str();
  }
  Effect effect(const FunctionDecl* f) {
    if (f->isDependentContext()) return {};
    const FunctionDecl* def = nullptr;
    if (!f->hasBody(def) || !def || def->isDependentContext()) {
      Effect e;
      e.needs.insert(linkage_name(f));
      return e;
    }
    def = def->getCanonicalDecl();
    if (auto it = effects_.find(def); it != effects_.end()) return it->second;
    effects_[def] = {};  // a call back into it while it is read adds nothing
    Effect e;
    std::vector<Open> parts;
    open_parts(f->getBody(), f->getQualifiedNameAsString(), parts);
    for (const Open& o : parts) {
      if (!o.callee) {
        e.throws = true, e.why = o.what;
        break;
      }
      Effect c = effect(o.callee);
      if (c.throws) {
        e.throws = true, e.why = o.callee->getQualifiedNameAsString() + (c.why.empty() ? "" : " (" + c.why + ")");
        break;
      }
      e.needs.insert(c.needs.begin(), c.needs.end());
    }
    if (e.throws) e.needs.clear();
    effects_[def] = e;
    return e;
  }
  // A noexcept function calls only functions declared noexcept or whose definitions the parse has seen not
  // to throw: here when this unit holds them, else by the facts each unit gives of its definitions
  // (noexcept-defines) and the calls waiting on them (noexcept-needs), which check_sources.sh joins.
  void noexcept_body(const FunctionDecl* f) {
    const std::string name = f->getQualifiedNameAsString();
    nothing_leaves(f->getBody(), name, "the noexcept function " + name);
  }
  // What no exception may leave (a noexcept function's body, an initializer the loader runs): each of its
  // calls, throws and allocations outside a try block that catches everything; who names it in the findings,
  // owner in the entries of noexcept_calls.allow.
  void nothing_leaves(const Stmt* body, const std::string& owner, const std::string& who) {
    std::vector<Open> parts;
    open_parts(body, owner, parts);
    for (const Open& o : parts) {
      auto [at, rel] = judged(o.at);
      if (rel.empty()) continue;
      if (!o.callee) {
        check_.report(at, "noexcept-calls", who + " makes " + o.what + " outside a try block that catches everything");
        continue;
      }
      Effect c = effect(o.callee);
      std::string callee = o.callee->getQualifiedNameAsString();
      if (c.throws) {
        check_.report(at, "noexcept-calls",
                      who + " calls " + callee + ", which may throw" + (c.why.empty() ? "" : " (" + c.why + ")"));
      } else if (!c.needs.empty()) {
        std::string keys;
        for (const std::string& k : c.needs) keys += " " + k;
        fact(at, "noexcept-needs", who + " calls " + callee + ":" + keys);
      }
    }
  }
  // A definition another unit may call without its body: a function of external linkage that is not
  // inline, or an explicit instance.
  void defined(const FunctionDecl* f) {
    // A noexcept one needs no facts: its callers see its type.
    if (f->isDependentContext() || !f->isExternallyVisible() || nothrow(f)) return;
    bool instance = f->getTemplateSpecializationKind() == TSK_ExplicitInstantiationDefinition;
    if (!instance && (f->isInlined() || f->getTemplatedKind() != FunctionDecl::TK_NonTemplate)) return;
    Effect e = effect(f);
    std::string what = linkage_name(f);
    if (e.throws) {
      what += " throws";
    } else {
      what += " needs";
      for (const std::string& k : e.needs) what += " " + k;
    }
    auto [at, rel] = judged(f->getLocation());
    if (!rel.empty()) fact(at, "noexcept-defines", what);
  }
  void fact(SourceLocation at, llvm::StringRef rule, const std::string& what) {
    check_.diag(at, "%0: %1", DiagnosticIDs::Warning) << rule << what;
  }

  // A routine of the host BLAS or LAPACK: the host core's C functions and those of the host library under it,
  // each a C function the library neither declares in its public headers nor defines.
  bool host_declared(const FunctionDecl* f) {
    if (!f->isExternC() || !f->getIdentifier()) return false;
    static const llvm::Regex names(
        "^(qorv_blas_|qorv_lapack_|qorv_trans_|cblas_|LAPACKE_|lapack_|openblas_)|^[a-z][a-z0-9]*_$");
    llvm::StringRef n = f->getName();
    if (!names.match(n) || starts(n, "qorv_blas_gpu_") || starts(n, "qorv_lapack_internal_") ||
        n.contains("_omp_offload"))
      return false;
    for (const FunctionDecl* r : f->redecls()) {
      if (r->doesThisDeclarationHaveABody()) return false;
      if (starts(decl_path(r), "include/tavrin/")) return false;
    }
    return true;
  }
  bool guards(const TemplateSpecializationType* t) {
    while (t && t->isTypeAlias()) {
      QualType aliased = t->getAliasedType();
      t = aliased->getAs<TemplateSpecializationType>();
      if (!t) {
        if (const auto* r = aliased->getAsCXXRecordDecl())
          if (const auto* s = dyn_cast<ClassTemplateSpecializationDecl>(r))
            return guard_template(s->getSpecializedTemplate());
        return false;
      }
    }
    return t && guard_template(t->getTemplateName().getAsTemplateDecl());
  }
  bool guard_template(const TemplateDecl* td) {
    if (!td || !td->getIdentifier()) return false;
    if (td->getName() == "guarded" && in_namespace(td, "tavrin::qorv::lapack::internal::host")) return true;
    return decl_path(td) == "include/qorv/host_lapack.hpp" && in_namespace(td, "tavrin::qorv::lapack::internal::host");
  }
  void host_routine(const FunctionDecl* f, SourceLocation loc) {
    if (guarded_ > 0 || !host_declared(f)) return;
    auto [at, rel] = judged(loc);
    if (rel.empty()) return;
    check_.report(at, "host-blas", "the host routine " + f->getNameAsString() + " reached around host::guarded");
  }
  void gpu_blas(const FunctionDecl* f, SourceLocation loc) {
    if (!f->getIdentifier()) return;
    static const llvm::Regex names(
        "^([sdcz]?(gemm|gemm_batch|trsm|trmm|trsm_batch|omatcopy_batch|symm|hemm|syrk|herk|syr2k|her2k)_sycl|"
        "qorv_blas_gpu_.*)$");
    if (!names.match(f->getName())) return;
    auto [at, rel] = judged(loc);
    if (rel.empty() || blas_adapter(rel)) return;
    check_.report(at, "host-blas", "the GPU BLAS routine " + f->getNameAsString() + " reached around the adapter");
  }

  // The adapter's sibling tables (include/qorv/sibling_blas.hpp: sibling<T>, cl_sibling<T>, sibling_trxm) and
  // their members, named outside the adapter.
  void sibling_named(const Decl* d, SourceLocation loc) {
    const auto* named = dyn_cast<NamedDecl>(d);
    if (!named || !named->getIdentifier() || decl_path(d) != "include/qorv/sibling_blas.hpp") return;
    // Its tables and the functions over them, not the selector they share with the adapter's callers (triangular).
    if (!isa<RecordDecl>(d) && !isa<ClassTemplateDecl>(d) && !isa<FunctionDecl>(d) && !isa<FunctionTemplateDecl>(d))
      return;
    auto [at, rel] = judged(loc);
    if (rel.empty() || blas_adapter(rel)) return;
    check_.report(at, "host-blas",
                  "the GPU BLAS's sibling table " + named->getNameAsString() + " named around the adapter");
  }

  SourceRulesCheck& check_;
  ASTContext& context_;
  const SourceManager& sm_;
  int guarded_ = 0;
  std::vector<const FunctionDecl*> functions_;  // the functions being walked, innermost last
  std::vector<const LambdaExpr*> lambdas_;
  std::set<const FunctionDecl*> asking_;        // the plan-code functions that ask the device themselves
  std::set<std::pair<const FunctionDecl*, const FunctionDecl*>> plan_calls_;  // within plan code
  std::vector<std::pair<SourceLocation, const FunctionDecl*>> plan_uses_;     // outside it
  // In a front's file: the functions that build a plan there (its fronts), and the questions asked and the
  // plan-code functions named there, each with the function it is in (null at namespace scope).
  struct FrontUse {
    SourceLocation at;
    const FunctionDecl* function;
    std::string what;
    const FunctionDecl* callee;  // a plan-code function named, a question when it asks the device
  };
  std::set<const FunctionDecl*> fronts_;
  std::vector<FrontUse> front_uses_;
  const FunctionDecl* current() const { return functions_.empty() ? nullptr : functions_.back(); }
  void builds_plan() {
    if (const FunctionDecl* f = current()) fronts_.insert(f);
  }
  std::map<const FunctionDecl*, Effect> effects_;
  std::unique_ptr<MangleContext> mangler_;
};

void SourceRulesCheck::check(const MatchFinder::MatchResult& result) {
  const auto* tu = result.Nodes.getNodeAs<TranslationUnitDecl>("tu");
  Walk walk(*this, *result.Context);
  walk.TraverseDecl(const_cast<TranslationUnitDecl*>(tu));
  walk.finish();
}

class SourceRulesModule : public tidy::ClangTidyModule {
 public:
  void addCheckFactories(tidy::ClangTidyCheckFactories& factories) override {
    factories.registerCheck<SourceRulesCheck>("qorv-source-rules");
  }
};

}  // namespace
}  // namespace qorv_rules

static tidy::ClangTidyModuleRegistry::Add<qorv_rules::SourceRulesModule> qorv_source_rules(
    "qorv-module", "The library's source rules.");
