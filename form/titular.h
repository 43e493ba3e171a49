#pragma once

namespace vv::form {

// Whose pages a set of grids belongs to: the application form's or the company pages'.
enum class Titular { Solicitante, Empresa };

} // namespace vv::form
