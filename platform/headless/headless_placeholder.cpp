// Replaced by the headless back end.
namespace qb {}
