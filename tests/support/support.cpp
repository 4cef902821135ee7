// Anchor of the shared test-support library; the helpers live beside it in tests/support/.
namespace qb::test {}
