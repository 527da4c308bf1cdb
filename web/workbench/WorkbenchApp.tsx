export function WorkbenchApp() {
  return (
    <div className="app">
      <header className="topbar">
        <div className="brand">
          <span className="brand-mark">Q</span>
          <div>
            <h1>Quorvane</h1>
            <p>批量图片处理工作台</p>
          </div>
        </div>
      </header>
    </div>
  );
}
