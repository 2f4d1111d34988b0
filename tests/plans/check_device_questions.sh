#!/usr/bin/env bash
# Fails when a library source outside plan code asks the device, builds a plan anywhere but at a front, or
# compares a road, under any name (a namespace alias, a type alias, a using-declaration: each is read as
# what it names, in the file that declares it and in every file that includes that one):
#  - a question of the device, its platform or a kernel: its kind (is_cpu, is_gpu, is_accelerator,
#    is_host, called or taken as a member pointer), any get_info of the device, a kernel or the platform
#    (whatever the property: only an event's, a queue's and a context's are no device questions), an
#    info::device, info::kernel* or info::platform property named at all (local memory size, maximum
#    work-group size, compute units, ..., under a using-directive too), its aspects, its platform, the
#    answers of get_device() (get_device().anything), the GPU BLAS's architecture and execution-unit
#    queries (get_architecture, get_eu_count, in any form), the library's architecture queries
#    (device_arch, running_arch, data_centre_device, named or taken as a pointer), and the OpenCL device,
#    platform and kernel queries;
#  - the back end of a queue or an event (get_backend), but in the OpenMP interop code, which hands
#    the back end's native objects to the OpenMP runtime (api/omp/omp_interop.cpp);
#  - the device's or platform's name or vendor, but in the exceptions' text (api/exceptions.cpp);
#  - a plan piece of include/qorv/plan.hpp built (device_kind_plan<...>(queue), cpu_kind_plan,
#    host_lapack_plan): a family builds its own plan from include/qorv/plans/;
#  - a plan of include/qorv/plans/ built anywhere but at a front (below): every class there with a
#    constructor of its own (or a plan as its base), by its constructor or one of its named constructors
#    (eigen_plan::standard, potrf_leaves::of), and every function there that takes a queue or a device
#    (road_arch, the OpenCL entries' question); built as a named object, a temporary, in braces, after
#    auto or new, through make_unique and the like, as a holder's element (std::optional, a vector), as
#    the base of a class of one's own, or returned by value from a function of one's own;
#  - a road compared with ==, !=, <=, >= or <=> (plan.way == ..., ... != road::host_task, through casts
#    or calls: static_cast<int>(plan.way) == 0): a front end or dispatcher reads the fields its routine's
#    plan computed once (a switch on plan.way with a case per road, plan.host_task, runs_on_device(plan.way)
#    in the plan, ...) and passes them down.
# The code written for the data-centre GPU alone reads data_centre_plan (include/qorv/plans/data_centre.hpp).
# Plan code: include/qorv/plan.hpp, include/qorv/plans/ (every family's plans) and the architecture
# queries' definitions (internal/device_arch.cpp).
# The OpenCL library's forwarders (include/qorv/cl_loader.h, internal/qorv_cl_wrappers.cpp) pass a
# caller's own OpenCL queries on. Comments are left out, so that a file may still say what it does not ask.
# Usage: check_device_questions.sh <source root>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"
perl -I "$here/../common" -MSourceText -e '
use strict;
use warnings;

my @plan_code = qw(include/qorv/plan.hpp include/qorv/plans/ internal/device_arch.cpp);

# Where a plan may be built, beside plan code (a plan builds the plans of the steps it carries):
my @fronts = (
  # the front layer: the fronts of the api/ routines, and the OpenMP entries and back ends, each the front of
  # its own call;
  "api/",
  # the fronts of the ucf/ routines (their checks, plan, scratchpad and frame), each family'"'"'s own;
  qw(ucf/cholesky/front.hpp ucf/cholesky_batch/group.hpp ucf/cholesky_batch/strided.hpp
     ucf/cholesky_inverse/potri.hpp ucf/cholesky_solve/potrs.hpp ucf/cholesky_solve/potrs_batch.hpp
     ucf/geinv_batch/geinv_batch.hpp ucf/gels/gels.hpp ucf/gels/batch.hpp ucf/gels/batch_group.hpp
     ucf/geqrf/geqrf.hpp ucf/geqrf_batch/geqrf_batch.hpp ucf/gesv/gesv.hpp ucf/getrs_batch/getrs_batch_group.hpp
     ucf/host_only/matrix_vector.hpp ucf/host_only/apply_q.hpp ucf/orthogonal/front.hpp
     ucf/ormqr_batch/ormqr_batch.hpp ucf/orgqr_batch/orgqr_batch.hpp ucf/trtri/front.hpp
     ucf/trtrs_batch/trtrs_batch.hpp),
  # the fronts of the exported kernel entries, which check their arguments and then choose their kernel:
  # the raw-OpenCL entries and the SYCL launchers.
  qw(internal/opencl/entries.hpp internal/opencl_sycl/entries.hpp));
# Anywhere else a plan is built only by a form without a plan that is the front of its own call (a
# dispatcher'"'"'s, a char-option BLAS wrapper'"'"'s, a generated kernel'"'"'s factory, an exported entry'"'"'s
# instance): a function whose one statement is the call of its planned form, the plan built as its first
# argument ({ return f(plan(queue, ...), queue, ...); }).

# What plan code declares: its classes that are built (a constructor of their own or a plan as their base,
# among them and the classes given), their named constructors (static members that return the class), and
# its functions that take a queue or a device.
my %plan_namespace;
sub declared {
  my ($given, @files) = @_;
  my (%class, %named, %asking, %base);
  for my $file (@files) {
    my $t = source_text($file, code => 1);
    $plan_namespace{$_} = 1 for map { split /\s*::\s*/ } $t =~ /\bnamespace\s+([\w:\s]+?)\s*\{/g;
    while ($t =~ /\b(?:struct|class)\s+(\w+)\s*(?:final\s*)?(?::\s*([^{;]*))?\{/g) {
      my ($name, $bases, $open) = ($1, $2 // "", $+[0] - 1);
      my ($depth, $close) = (0, $open);
      for (; $close < length $t; $close++) {
        my $c = substr($t, $close, 1);
        $depth++ if $c eq "{";
        $depth-- if $c eq "}";
        last if $depth == 0;
      }
      my $body = substr($t, $open, $close - $open);
      $class{$name} = 1 if $body =~ /(?<![\w~.:>])\Q$name\E\s*\(/;
      $named{$name}{$1} = 1 while $body =~ /\bstatic\s+(?:(?:constexpr|inline)\s+)*\Q$name\E\s*(?:<[^<>;]*>\s*)?(\w+)\s*\(/g;
      $class{$name} = 1 if $named{$name};
      $base{$name} = [$bases =~ /(\w+)\s*(?:<[^{]*?>)?\s*(?:,|$)/g];
    }
    # The functions outside classes that take a queue or a device, defined or declared.
    (my $outside = $t) =~ s/\b(?:struct|class)\s+\w+[^;{]*(\{(?:[^{}]++|(?1))*\})/;/g;
    $asking{$1} = 1 while $outside =~ /(\w+)\s*\([^()]*\b(?:sycl\s*::\s*(?:queue|device)|cl_command_queue|cl_device_id)\b[^()]*\)\s*(?:const\s*)?(?:noexcept\s*)?[{;]/g;
  }
  for (1 .. 4) {
    for my $name (keys %base) { $class{$name} = 1 if grep { $class{$_} || $given->{$_} } @{ $base{$name} } }
  }
  delete $asking{$_} for keys %class;
  return (\%class, \%named, \%asking);
}
my ($pieces) = declared({}, "include/qorv/plan.hpp");
my @plan_headers = grep { m{^include/qorv/plans/} } source_files("include/qorv/plans");
my ($plans, $named, $asking) = declared($pieces, @plan_headers);
delete $plans->{$_} for keys %$pieces;

my %type_word = map { $_ => 1 } qw(const volatile);
# Words after which a class'"'"'s name is still that class (not the name of a function or a variable declared
# with the type before it).
my %keyword = map { $_ => 1 } qw(const volatile return new typename static constexpr inline mutable explicit case
                                  else do throw co_return extern thread_local virtual using public private protected);
# The index just past a balanced group opened at $k ((, [, { or <), or past the list when it never closes.
sub past {
  my ($t, $k) = @_;
  my $open = $t->[$k]{w};
  my %close = ("(" => ")", "[" => "]", "{" => "}", "<" => ">");
  my $depth = 0;
  for (my $j = $k; $j < @$t; $j++) {
    my $w = $t->[$j]{w};
    if ($open eq "<") {
      return $j if $w =~ /^[;{}]$/;
      $depth += $w eq "<" ? 1 : $w eq ">" ? -1 : 0;
      $depth++ if $w eq "(";
      $depth-- if $w eq ")";
      return $j + 1 if $depth <= 0;
    } else {
      $depth++ if $w eq $open;
      $depth-- if $w eq $close{$open};
      return $j + 1 if $depth == 0;
    }
  }
  return scalar @$t;
}
# The index of the opener of a group closed at $k () or >), walking back; -1 when none.
sub opener {
  my ($t, $k) = @_;
  my ($close, $open) = $t->[$k]{w} eq ")" ? (")", "(") : (">", "<");
  my $depth = 0;
  for (my $j = $k; $j >= 0; $j--) {
    my $w = $t->[$j]{w};
    $depth++ if $w eq $close;
    $depth-- if $w eq $open;
    return $j if $depth == 0;
    return -1 if $w =~ /^[;{}]$/;
  }
  return -1;
}

# Whether what follows a type at $j builds an object of it: a temporary or a cast (T(...), T{...}), a
# named object or a function returning one by value (T x(...), T x{...}, T x;, T x = {...}, T x[n]), a
# named constructor (T::of(...)).
sub builds {
  my ($t, $j, $type) = @_;
  $j++ while $j < @$t && $type_word{ $t->[$j]{w} };
  my $w = $t->[$j]{w} // "";
  return 1 if $w eq "(" || $w eq "{";
  if ($w eq "::") {
    my $member = $t->[$j + 1]{w} // "";
    return $type && $named->{$type}{$member} && ($t->[$j + 2]{w} // "") eq "(";
  }
  return 0 unless $w =~ /^[A-Za-z_]\w*$/ && $w !~ /^(?:operator|final|override)$/;
  my $after = $t->[$j + 1]{w} // "";
  return 1 if $after =~ /^[({;\[]$/;
  return 1 if $after eq "=" && ($t->[$j + 2]{w} // "") eq "{";
  return 0;
}

# The tokens at which one of the given types is built or one of the given functions is called.
sub built {
  my ($t, $types, $functions) = @_;
  my @at;
  for my $k (0 .. $#$t) {
    my $w = $t->[$k]{w};
    my $prev = $k > 0 ? $t->[$k - 1]{w} : "";
    next if $prev =~ /^(?:\.|->|~|struct|class|union|enum|friend|operator)$/;
    if ($functions->{$w}) {
      my $j = $k + 1;
      $j = past($t, $j) if ($t->[$j]{w} // "") eq "<";
      push @at, $k if ($t->[$j]{w} // "") eq "(" || $prev eq "&";
      next;
    }
    next unless $types->{$w};
    # Its constructor'"'"'s definition; a function or variable of that name (std::int64_t potrf_device(...));
    # a name of another namespace (cholesky::potrf_device).
    next if $prev eq "::" && $k > 1 && $t->[$k - 2]{w} eq $w;
    next if $prev =~ /^\w+$/ && !$keyword{$prev};
    next if $prev eq "::" && $k > 1 && $t->[$k - 2]{w} =~ /^\w+$/ && !$plan_namespace{ $t->[$k - 2]{w} }
            && !$types->{ $t->[$k - 2]{w} };
    my $j = $k + 1;
    $j = past($t, $j) if ($t->[$j]{w} // "") eq "<";
    my $after = $t->[$j]{w} // "";
    if ($prev eq "new" || builds($t, $j, $w)) {
      push @at, $k;
    } elsif ($after eq "," || $after eq ">") {
      # A template argument: the template it is handed to, built (std::optional<T> x(...), a vector of
      # plans, make_unique<T>(...), static_cast<T>(...)).
      my $depth = 0;
      for (my $i = $k - 1; $i >= 0; $i--) {
        my $x = $t->[$i]{w};
        last if $x =~ /^[;{}()=]$/;
        $depth += $x eq ">" ? 1 : $x eq "<" ? -1 : 0;
        if ($depth < 0) {
          last unless $i > 0 && $t->[$i - 1]{w} =~ /^\w+$/;
          my $e = past($t, $i);
          my $next = $t->[$e]{w} // "";
          push @at, $k if builds($t, $e, undef) || $next =~ /^\w+$/ && ($t->[$e + 1]{w} // "") eq "=";
          last;
        }
      }
    }
  }
  return @at;
}

# Whether the plan built at $k is the first argument of the one statement of a function, the call of its
# planned form: { [return] f<...>(plan(...), ...); }.
sub plan_free_form {
  my ($t, $k) = @_;
  my $s = $k;
  $s -= 2 while $s >= 2 && $t->[$s - 1]{w} eq "::" && $t->[$s - 2]{w} =~ /^\w+$/;
  $s-- if $s >= 1 && $t->[$s - 1]{w} eq "::";
  $s-- if $s >= 1 && $t->[$s - 1]{w} eq "typename";
  return 0 unless $s >= 1 && $t->[$s - 1]{w} eq "(";
  my $c = $s - 1;
  $c = opener($t, $c - 1) if $c >= 1 && $t->[$c - 1]{w} eq ">";
  return 0 if $c < 0;
  $c--;
  $c -= 2 while $c >= 2 && $t->[$c]{w} =~ /^\w+$/ && $t->[$c - 1]{w} eq "::" && $t->[$c - 2]{w} =~ /^\w+$/;
  return 0 unless $c >= 1 && $t->[$c]{w} =~ /^\w+$/;
  $c--;
  $c-- if $t->[$c]{w} eq "return";
  return 0 unless $c >= 1 && $t->[$c]{w} eq "{" && $t->[$c - 1]{w} =~ /^(?:\)|const|noexcept|override|final)$/;
  my $end = past($t, $s - 1);
  return ($t->[$end]{w} // "") eq ";" && ($t->[$end + 1]{w} // "") eq "}";
}

# The variables of a file that hold a road: declared of the road type, or copied from a plan'"'"'s road.
sub road_names {
  my ($code) = @_;
  my %names;
  $names{$1} = 1 while $code =~ /\broad\s*(?:const\s*)?&?\s*(\w+)\b(?!\s*(?:::|\())/g;
  $names{$1} = 1 while $code =~ /\bauto\s*(?:const\s*)?&?\s*(\w+)\s*=\s*[^;]*?(?:\.|->)\s*way\b/g;
  delete $names{const};
  return \%names;
}

# The lines of the comparisons one of whose operands holds a road: a plan'"'"'s way, a road of the road type,
# a variable that holds one.
sub road_comparisons {
  my ($file, $text, $code, $t) = @_;
  my $roads = road_names($code);
  my @lines;
  for my $k (0 .. $#$t) {
    next unless $t->[$k]{w} =~ /^(?:==|!=|<=|>=|<=>)$/;
    my @operand;
    for (my $j = $k - 1; $j >= 0; $j--) {
      my $w = $t->[$j]{w};
      if ($w eq ")") { my $o = opener($t, $j); last if $o < 0; push @operand, @$t[$o .. $j]; $j = $o; next }
      if ($w eq ">" && $j > 0 && ($t->[$j + 1]{w} // "") eq "(") { my $o = opener($t, $j); last if $o < 0; $j = $o; next }
      last unless $w =~ /^(?:\w+|::|\.|->)$/ && $w !~ /^(?:return|case|if|while|and|or|not)$/;
      push @operand, $t->[$j];
    }
    for (my $j = $k + 1; $j < @$t; $j++) {
      my $w = $t->[$j]{w};
      if ($w eq "(") { my $e = past($t, $j); push @operand, @$t[$j .. $e - 1]; $j = $e - 1; next }
      if ($w eq "<" && $j > $k + 1 && $t->[$j - 1]{w} =~ /_cast$/) { $j = past($t, $j) - 1; next }
      last unless $w =~ /^(?:\w+|::|\.|->)$/;
      push @operand, $t->[$j];
    }
    my @w = map { $_->{w} } @operand;
    my $holds = 0;
    for my $i (0 .. $#w) {
      $holds = 1 if $w[$i] eq "way" && $i > 0 && $w[$i - 1] =~ /^(?:\.|->)$/;
      $holds = 1 if $w[$i] eq "road" && ($w[$i + 1] // "") eq "::";
      $holds = 1 if $roads->{ $w[$i] } && !($i > 0 && $w[$i - 1] =~ /^(?:\.|->|::)$/);
    }
    push @lines, $t->[$k]{line} if $holds;
  }
  return @lines;
}

my $properties = join "|", qw(local_mem_size local_mem_type max_work_group_size max_work_item_sizes max_compute_units
  sub_group_sizes max_num_sub_groups global_mem_size max_mem_alloc_size device_type max_clock_frequency vendor_id
  preferred_work_group_size_multiple compile_work_group_size private_mem_size driver_version);
my $info = qr/(?:::\s*)?(?:sycl\s*::\s*)?info\s*::\s*/;
# Each pattern is searched for on its own: a search starts from the literal text it needs, which their
# alternation would hide.
my $asked = [qr/\bis_(?:cpu|gpu|accelerator|host)\b/, qr/\binfo\s*::\s*(?:device|kernel\w*|platform)\b(?!\s*::\s*(?:name|vendor)\b)/,
  qr/\bget_(?:backend_)?info\s*<(?!\s*$info(?:event\w*|queue|context)\b)(?!\s*$info(?:device|platform)\s*::\s*(?:name|vendor)\b)/,
  qr/\busing\s+namespace\s+[\w:\s]*\binfo\b/, qr/\b(?:$properties)\b/, qr/\bget_platform\b/, qr/\baspect\s*::/,
  qr/\bhas\s*\(\s*(?:::\s*)?(?:sycl\s*::\s*)?aspect\b/, qr/\bget_device\s*\(\s*\)\s*(?:\.|->)/, qr/get_architecture/,
  qr/get_eu_count/, qr/\b(?:device_arch|running_arch|data_centre_device)\b/, qr/\bclGet(?:Device|Platform|KernelWorkGroup|KernelSubGroup)Info\b/];
my $named_device = qr{\b(?:info\s*::\s*)?(?:device|platform)\s*::\s*(?:name|vendor)\b};

# A pattern of any of the given names, which a file must hold for a rule on them to read its tokens.
sub words { my $names = join "|", map { quotemeta } sort @_; return qr/\b(?:$names)\b/ }

# Names whose aliases are read as what they name: the device questions'"'"' namespaces and the plans.
my $wanted = join "|", map { quotemeta } ("info", "aspect", "road", sort(keys %$plans), sort(keys %$pieces));
scan(folders => [qw(api internal ucf opt emitter include/qorv)], expand => qr/\b(?:$wanted)\b/, rules => [
  { re => $asked, what => "a device question outside plan code",
    exempt => [@plan_code, qw(include/qorv/cl_loader.h internal/qorv_cl_wrappers.cpp)] },
  { re => qr/\bget_backend\b/, what => "a back-end question outside plan code",
    exempt => [@plan_code, "api/omp/omp_interop.cpp"] },
  { re => $named_device, what => "the device'"'"'s name outside plan code and error messages",
    exempt => [@plan_code, "api/exceptions.cpp"] },
  { lines => sub { map { $_->{line} } @{ $_[3] }[built($_[3], $pieces, {})] }, filter => words(keys %$pieces),
    what => "a device question under another name outside plan code", exempt => [@plan_code] },
  { lines => sub { my $t = $_[3]; map { $t->[$_]{line} } grep { !plan_free_form($t, $_) } built($t, $plans, $asking) },
    filter => words(keys %$plans, keys %$asking), what => "a plan built outside its front", exempt => [@plan_code, @fronts] },
  { lines => \&road_comparisons, filter => qr/\broad\b|(?:\.|->)\s*way\b/, what => "a road comparison outside plan code",
    exempt => [@plan_code] },
]);
'
