// The library's source rules as a clang-tidy module (check qorv-source-rules), loaded with --load: each rule
// reads what a name is (its declaration, its type, the macro a statement came from, the file the
// preprocessor opened), not how it is spelled, so that an alias, a macro, decltype, a template parameter or
// a string changes no verdict. One walk of each translation unit's AST serves every rule, beside the
// clang-tidy checks run in the same parse (bugprone-exception-escape).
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
#include <clang/AST/RecursiveASTVisitor.h>
#include <clang/Basic/Builtins.h>
#include <clang/Lex/Lexer.h>
#include <clang/Lex/MacroInfo.h>
#include <clang/Lex/PPCallbacks.h>
#include <clang/Lex/Preprocessor.h>
#include <llvm/ADT/StringSet.h>
#include <llvm/Support/FileSystem.h>
#include <llvm/Support/Path.h>
#include <llvm/Support/Regex.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace clang;
using namespace clang::ast_matchers;

namespace qorv_rules {
namespace {

bool starts(llvm::StringRef s, llvm::StringRef prefix) { return s.startswith(prefix); }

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

// The layer of a path and its family (a folder right under api/, ucf/, internal/ or opt/; ucf/common/ is
// the ucf fronts' shared folder, no family).
std::string layer(llvm::StringRef rel) {
  if (starts(rel, "include/qorv/")) return "include/qorv";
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
// What each layer may not include: the fronts (api/, ucf/) over the dispatchers (internal/), over the
// optimized bodies (opt/), over the emitter (emitter/); the shared headers (include/qorv/) under all.
const std::map<std::string, std::vector<std::string>>& forbidden() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"api", {"ucf"}},
      {"internal", {"api", "ucf"}},
      {"opt", {"api", "ucf", "internal"}},
      {"emitter", {"api", "ucf", "internal", "opt"}},
      {"include/qorv", {"api", "ucf", "internal", "opt", "emitter"}}};
  return table;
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

// The calls that end or signal the process, replace its program or write its environment, by the C
// library's and the standard library's names.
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

 private:
  SourceRulesCheck& check_;
  const SourceManager& sm_;
};

class SourceRulesCheck : public tidy::ClangTidyCheck {
 public:
  SourceRulesCheck(StringRef name, tidy::ClangTidyContext* context)
      : ClangTidyCheck(name, context), root_(Options.get("Root", "")) {
    llvm::SmallString<256> real;
    if (!root_.empty() && !llvm::sys::fs::real_path(root_, real)) root_ = std::string(real);
    if (!root_.empty() && root_.back() != '/') root_ += '/';
  }
  void storeOptions(tidy::ClangTidyOptions::OptionMap& opts) override { Options.store(opts, "Root", root_); }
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
  std::string relative(const FileEntry* f) {
    llvm::StringRef real = f->tryGetRealPathName();
    std::string path = real.empty() ? f->getName().str() : real.str();
    if (root_.empty() || !starts(path, root_)) return "";
    std::string rel = path.substr(root_.size());
    return library_path(rel) ? rel : "";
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
  void report(SourceLocation at, llvm::StringRef rule, const std::string& what) {
    diag(at, "%0: %1", DiagnosticIDs::Warning) << rule << what;
  }

  struct Expansion {
    std::string name;
    bool project;
    SourceLocation defined;  // invalid for a macro of the command line
  };
  std::map<SourceLocation, Expansion> expansions_;  // by the file location of the outermost macro's name
  bool project_macro(const MacroInfo* info, const SourceManager& sm) {
    if (!info) return false;
    SourceLocation def = info->getDefinitionLoc();
    if (def.isInvalid()) return false;
    PresumedLoc p = sm.getPresumedLoc(def);
    if (p.isValid() && llvm::StringRef(p.getFilename()) == "<command line>") return true;
    return !relative(sm.getFileID(sm.getSpellingLoc(def)), sm).empty();
  }

 private:
  std::string root_;
  std::map<FileID, std::string> paths_;
  friend class Walk;
};

void Preprocessing::MacroExpands(const Token& name, const MacroDefinition& md, SourceRange range, const MacroArgs*) {
  SourceLocation at = range.getBegin();
  if (!at.isFileID()) return;
  const MacroInfo* info = md.getMacroInfo();
  SourceLocation defined = info ? info->getDefinitionLoc() : SourceLocation();
  if (defined.isValid() && check_.relative(sm_.getFileID(defined), sm_).empty()) defined = SourceLocation();
  check_.expansions_[at] = {name.getIdentifierInfo()->getName().str(), check_.project_macro(info, sm_), defined};
}

// Each include as the preprocessor resolved it (its include folders, links and conditions; a computed one by
// the file it names), judged between the real paths of the two files.
void Preprocessing::InclusionDirective(SourceLocation hash, const Token&, StringRef file_name, bool angled,
                                       CharSourceRange, const FileEntry* file, StringRef, StringRef, const Module*,
                                       SrcMgr::CharacteristicKind) {
  if (!hash.isFileID()) return;
  std::string from = check_.relative(sm_.getFileID(hash), sm_);
  if (from.empty()) return;
  std::string written = (angled ? "<" : "\"") + file_name.str() + (angled ? ">" : "\"");
  if (!file) return;
  std::string to = check_.relative(file);
  if (to.empty()) return;
  std::string why;
  std::string from_layer = layer(from), to_layer = layer(to);
  auto rule = forbidden().find(from_layer);
  if (rule != forbidden().end())
    for (const std::string& f : rule->second)
      if (f == to_layer) why = from_layer + "/ includes " + to_layer + "/";
  std::string ff = family(from), tf = family(to);
  if (why.empty() && starts(from, "ucf/common/") && starts(tf, "ucf/")) {
    why = "the shared ucf/common/ includes the family " + tf;
  } else if (why.empty() && !tf.empty() && ff != tf && from_layer == to_layer) {
    std::string shortname = llvm::StringRef(tf).rsplit('/').second.str();
    if (to != tf + "/front.hpp" && to != tf + "/" + shortname + ".hpp")
      why =
          (ff.empty() ? "the top of " + from_layer + "/" : ff) + " reaches an inner file of " + tf + " (not its front)";
  }
  if (!why.empty()) check_.report(hash, "layers", "#include " + written + " -> " + to + ": " + why);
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
    // The guarded call itself names its routine through its parameter alone.
    return RecursiveASTVisitor::TraverseDecl(d);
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
    return true;
  }
  bool VisitCallExpr(CallExpr* e) {
    const FunctionDecl* f = e->getDirectCallee();
    if (!f) return true;
    planned_call(f, e);
    // A selector called on a device: a function of sycl's that scores one device.
    if (in_sycl(f) && f->getNumParams() == 1 && f->getReturnType()->isIntegerType()) {
      QualType p = f->getParamDecl(0)->getType().getNonReferenceType();
      if (const auto* r = p->getAsCXXRecordDecl())
        if (r->getName() == "device" && in_sycl(r)) question(e->getBeginLoc(), "a device selector called on a device");
    }
    if (const auto* op = dyn_cast<CXXOperatorCallExpr>(e)) {
      if (op->isComparisonOp() || comparison_functor(f))
        for (const Expr* arg : op->arguments())
          if (road_value(arg)) {
            road_compared(op->getOperatorLoc());
            break;
          }
    } else if (comparison_functor(f)) {
      for (const Expr* arg : e->arguments())
        if (road_value(arg)) {
          road_compared(e->getBeginLoc());
          break;
        }
    }
    return true;
  }
  bool VisitBinaryOperator(BinaryOperator* e) {
    if (e->isComparisonOp() && (road_value(e->getLHS()) || road_value(e->getRHS()))) road_compared(e->getOperatorLoc());
    return true;
  }
  bool VisitCXXConstructExpr(CXXConstructExpr* e) {
    const CXXConstructorDecl* c = e->getConstructor();
    if (!c || c->isCopyOrMoveConstructor()) return true;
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
      // A comparison object over roads: std::less<road>, std::equal_to<geqrf_road>, ...
      if (in_std(td) && comparison_name(td->getName()))
        for (const TemplateArgument& a : ts->template_arguments())
          if (a.getKind() == TemplateArgument::Type && road_type(a.getAsType())) road_compared(tl.getBeginLoc());
    } else if (isa<RecordType>(t) || isa<InjectedClassNameType>(t) || isa<EnumType>(t)) {
      // A property of the device, its platform or a kernel named at all.
      if (const auto* tag = t->getAsTagDecl()) {
        info_named(tag, tl.getBeginLoc());
        sibling_named(tag, tl.getBeginLoc());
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
    if (const auto* m = dyn_cast_or_null<CXXMethodDecl>(first_function(e))) device_member(m, e->getMemberLoc());
    return true;
  }
  bool VisitUnresolvedLookupExpr(UnresolvedLookupExpr* e) {
    if (const FunctionDecl* f = first_function(e)) made_by_std(f, e->template_arguments(), e->getNameLoc(), e);
    return true;
  }
  // A plan built into a variable of a type that depends on a template parameter (getrf_plan<T> x(...), x{...}).
  bool VisitVarDecl(VarDecl* v) {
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
    if (!f->doesThisDeclarationHaveABody()) return true;
    auto [at, rel] = judged(f->getLocation());
    if (rel.empty()) return true;
    bool c_linkage = f->isExternC();
    bool at_load = f->hasAttr<ConstructorAttr>() || f->hasAttr<DestructorAttr>();
    if (!c_linkage && !at_load) return true;
    const auto* proto = f->getType()->getAs<FunctionProtoType>();
    if (proto && proto->isNothrow(false)) return true;
    check_.report(at, "c-noexcept",
                  std::string(c_linkage ? "the C-linkage function " : "the load-time function ") +
                      f->getNameAsString() + " is not noexcept");
    return true;
  }
  // A statement of a function body that the expansion of one of the project's macros wrote: one a block
  // holds, or the body of a condition, a loop or a label.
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

 private:
  bool statement(Stmt* s) {
    if (!s || isa<DeclStmt>(s) || isa<NullStmt>(s) || (isa<CompoundStmt>(s) && !s->getBeginLoc().isMacroID()))
      return true;
    SourceLocation begin = s->getBeginLoc(), end = s->getEndLoc();
    if (!begin.isMacroID()) return true;
    SourceLocation outer = sm_.getExpansionLoc(begin);
    if (sm_.getExpansionLoc(end) != outer) return true;
    auto it = check_.expansions_.find(outer);
    if (it == check_.expansions_.end() || !it->second.project) return true;
    // Reported where the macro is defined, once for all its statements; a command-line macro where it is expanded.
    auto [at, rel] = judged(it->second.defined.isValid() ? it->second.defined : outer);
    if (rel.empty()) std::tie(at, rel) = judged(outer);
    if (rel.empty()) return true;
    check_.report(at, "macro-statements", "the macro " + it->second.name + " writes a statement of a function body");
    return true;
  }
  std::pair<SourceLocation, std::string> judged(SourceLocation loc) { return check_.judged(loc, sm_); }

  // A device question, asked anywhere but in plan code and at the fronts (which build their plans).
  void question(SourceLocation loc, const std::string& what) {
    auto [at, rel] = judged(loc);
    if (rel.empty() || plan_code(rel) || front(rel)) return;
    check_.report(at, "device-questions", what + " outside plan code and the fronts");
  }
  void road_compared(SourceLocation loc) {
    auto [at, rel] = judged(loc);
    if (rel.empty() || plan_code(rel)) return;
    check_.report(at, "road-comparisons", "a road comparison outside plan code");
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
    if (rel.empty() || plan_code(rel) || front(rel)) return;
    if (piece) {
      question(loc,
               "a device question under another name (a plan piece, " + pattern(r)->getNameAsString() + ", built)");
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
      if (const char* what = process_end(f)) {
        auto [at, rel] = judged(loc);
        if (!rel.empty()) check_.report(at, "process", "calls " + f->getQualifiedNameAsString() + ", which " + what);
      }
      host_routine(f, loc);
      gpu_blas(f, loc);
    }
    sibling_named(d, loc);
    // The OpenCL library's info queries, by the library's forwarders or the loader's table.
    if (d->getIdentifier()) {
      static const llvm::Regex cl("^(qorv_|qorv_fp_)?clGet(Device|Platform|Kernel[A-Za-z]*|CommandQueue)Info$");
      if (cl.match(d->getName())) {
        // The forwarders themselves pass a caller's own OpenCL queries on.
        const std::string rel = judged(loc).second;
        if (rel != "include/qorv/cl_loader.h" && rel != "internal/qorv_cl_wrappers.cpp")
          question(loc, "an OpenCL question (" + d->getNameAsString() + ")");
      }
    }
    if (const auto* m = dyn_cast<CXXMethodDecl>(d)) device_member(m, loc);
    // The architecture queries: the GPU BLAS's and the library's own.
    if (f && f->getIdentifier()) {
      llvm::StringRef n = f->getName();
      if (n == "get_architecture" || n == "get_eu_count" || n == "device_arch" || n == "running_arch" ||
          n == "data_centre_device")
        question(loc, "an architecture question (" + n.str() + ")");
    }
    // A value of sycl::aspect named at all.
    if (const auto* c = dyn_cast<EnumConstantDecl>(d)) {
      const auto* en = dyn_cast<EnumDecl>(c->getDeclContext());
      if (en && en->getName() == "aspect" && in_sycl(en)) question(loc, "a device aspect named");
    }
  }
  // A member of the device, its platform, a queue, an event or a kernel that asks the device.
  void device_member(const CXXMethodDecl* m, SourceLocation loc) {
    const CXXRecordDecl* r = m->getParent();
    if (!r->getIdentifier() || !in_sycl(r) || !m->getIdentifier()) return;
    llvm::StringRef cls = r->getName(), n = m->getName();
    if (n == "get_backend") {
      question(loc, "a back-end question (" + cls.str() + "::get_backend)");
      return;
    }
    bool device = cls == "device" || cls == "platform" || cls == "kernel";
    if (device && n == "get_info") {
      // The device's or platform's name or vendor: for the exceptions' text.
      if (const auto* args = m->getTemplateSpecializationArgs())
        if (args->size() == 1 && args->get(0).getKind() == TemplateArgument::Type)
          if (const auto* info = args->get(0).getAsType()->getAsCXXRecordDecl())
            if (info->getName() == "name" || info->getName() == "vendor") {
              named_device(loc);
              return;
            }
      question(loc, "a device question (" + cls.str() + "::get_info)");
      return;
    }
    static const llvm::StringSet<> asking = {
        "is_cpu",        "is_gpu",       "is_accelerator", "is_host",          "has",
        "has_extension", "get_platform", "get_devices",    "get_backend_info", "create_sub_devices"};
    if ((device || cls == "queue") && asking.count(n))
      question(loc, "a device question (" + cls.str() + "::" + n.str() + ")");
  }
  void named_device(SourceLocation loc) { question(loc, "the device's name or vendor"); }
  // A property of sycl::info::device, ::platform or ::kernel*.
  void info_named(const TagDecl* t, SourceLocation loc) {
    const auto* ns = dyn_cast<NamespaceDecl>(t->getDeclContext());
    if (!ns || !ns->getIdentifier()) return;
    llvm::StringRef space = ns->getName();
    const auto* info = dyn_cast<NamespaceDecl>(ns->getParent());
    if (!info || !info->getIdentifier() || info->getName() != "info" || !in_sycl(info)) return;
    if (!(space == "device" || space == "platform" || starts(space, "kernel"))) return;
    if (t->getName() == "name" || t->getName() == "vendor") {
      named_device(loc);
      return;
    }
    question(loc, "a device question (info::" + space.str() + "::" + t->getNameAsString() + ")");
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
};

void SourceRulesCheck::check(const MatchFinder::MatchResult& result) {
  const auto* tu = result.Nodes.getNodeAs<TranslationUnitDecl>("tu");
  Walk walk(*this, *result.Context);
  walk.TraverseDecl(const_cast<TranslationUnitDecl*>(tu));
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
