// A header: no source of its own.
#pragma once
