// Headless back end.
namespace qb {}
